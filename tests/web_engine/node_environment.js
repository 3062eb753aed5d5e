// The tests read a few settings from the environment (MK52_RANDOM_PROGRAMS
// and the like): Node's own environment, handed to the program.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (const name of Object.keys(process.env)) {
    if (name.startsWith('MK52_')) ENV[name] = process.env[name];
  }
});
