// The program as a link: base64url of the steps up to the last one in use.
#include "tools/program_link.h"
#include "tools_test_support.h"

namespace mk52::test {
namespace {

TEST(ProgramLink, Base64url) {
    // RFC 4648's vectors without their padding, and the two characters
    // that differ from plain base64.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg"}, {"fooba", "Zm9vYmE"}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "-_8"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(base64url(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), text)
            << text;
}

TEST(ProgramLink, StepsUpToTheLastInUse) {
    uint8_t program[PROGRAM_SIZE] = {};
    EXPECT_EQ(program_link(program, "mk52.html"), "mk52.html#program=");
    program[0] = 0x61;
    program[1] = 0x02;
    program[3] = 0x50; // a zero inside is kept
    EXPECT_EQ(program_link(program, "mk52.html"), "mk52.html#program=YQIAUA");
    program[255] = 0xFF;
    const std::string all = program_link(program, "https://example.org/mk52.html");
    EXPECT_EQ(all.size(), std::string("https://example.org/mk52.html#program=").size() + 342);
    EXPECT_TRUE(all.ends_with("AAAA_w")) << all; // 256 bytes: 85 groups and one byte
}

using LinkCommand = InTempDirectory;

TEST_F(LinkCommand, FromAProgramFileOrAListing) {
    write_text("P.MKC", program_file_bytes({0x61, 0x02, 0x00, 0x50}));
    write_text("p.lst", "ИП1\n2\n0\nС/П\n");
    for (const char* file : {"P.MKC", "p.lst"}) {
        const CommandResult r = run_prog({"link", file});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "mk52.html#program=YQIAUA\n") << file;
    }
    EXPECT_EQ(run_prog({"link", "--base", "http://localhost:8000/mk52.html", "P.MKC"}).out,
              "http://localhost:8000/mk52.html#program=YQIAUA\n");
    EXPECT_EQ(run_prog({"link", "--base", "x.html#a", "P.MKC"}).status, EXIT_USAGE);
    EXPECT_EQ(run_prog({"link"}).status, EXIT_USAGE);
    EXPECT_EQ(run_prog({"link", "NONE.MKC"}).status, EXIT_NO_INPUT);
}

} // namespace
} // namespace mk52::test
