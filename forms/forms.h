// The whole forms library in one include: forms and fields, the form run,
// the text and numeric editors, pick lists, the message line and the bell.
//
// Failures in the whole library: a call that can fail gives -1, null, or 0
// in place of an editor's key, as each one says, and leaves a FORM_ERR_*
// code (form.h) in form_error. Nothing here ends the program.
#pragma once

#include "forms/form.h"
#include "forms/form_run.h"
#include "forms/message.h"
#include "forms/numeric.h"
#include "forms/pick_list.h"
#include "forms/text_edit.h"
