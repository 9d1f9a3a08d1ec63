// What the sanitizer build itself must catch and must not report: a float converted to an int
// that cannot hold it stops the program with a report, and the program started and ended under a
// real X server (where the desktop libraries load) leaks nothing and exits with 0.
#include "ProgramProcess.h"

#include <csignal>
#include <unistd.h>

using namespace programtest;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(SanitizerBuild, AFloatOutsideTheRangeOfItsIntegerIsReported) {
    Scratch scratch("float-cast");
    const std::vector<std::string> env = BaseEnvironment();
    {
        Process p;
        ASSERT_TRUE(p.Start({KV_SANITIZER_PROBE, "1.5"}, env, scratch.Path() / "in-range.txt"));
        std::string line;
        EXPECT_TRUE(p.ReadLine(line));
        EXPECT_EQ(line, "converted 1");
        const int status = p.Wait();
        EXPECT_EQ(DescribeStatus(status), "exit 0") << p.ErrorText();
    }
    Process p;
    ASSERT_TRUE(p.Start({KV_SANITIZER_PROBE, "1e20"}, env, scratch.Path() / "outside.txt"));
    const int status = p.Wait();
    EXPECT_NE(DescribeStatus(status), "exit 0");
    const std::string report = p.ErrorText();
    EXPECT_TRUE(Contains(report, "runtime error")) << report;
    EXPECT_TRUE(Contains(report, "is outside the range of representable values of type 'int'")) << report;
    EXPECT_TRUE(Contains(report, "SanitizerProbe.cpp")) << report;
}

TEST(SanitizerBuild, ALeakOfTheProgramsOwnStaysFatalBesideTheSuppressedLibraries) {
    Scratch scratch("own-leak");
    Process p;
    ASSERT_TRUE(p.Start({KV_SANITIZER_PROBE, "leak"}, BaseEnvironment(), scratch.Path() / "leak.txt"));
    std::string line;
    EXPECT_TRUE(p.ReadLine(line));
    EXPECT_EQ(line.rfind("face ", 0), 0u) << line;
    const int status = p.Wait();
    const std::string report = p.ErrorText();
    EXPECT_NE(DescribeStatus(status), "exit 0") << report;
    EXPECT_TRUE(Contains(report, "ERROR: LeakSanitizer: detected memory leaks")) << report;
    EXPECT_TRUE(Contains(report, "SanitizerProbe.cpp")) << report;
    // Only the block the probe lost is reported; the library caches are suppressed.
    EXPECT_TRUE(Contains(report, "1 allocation(s)")) << report;
}

// An X server of the test's own on a free display, ended at the end of the test.
class PrivateXServer {
public:
    explicit PrivateXServer(const fs::path& log) {
        std::vector<std::string> env;
        if (const char* path = std::getenv("PATH"))
            env.push_back(std::string("PATH=") + path);
        // -displayfd: the server picks a free display and writes its number on standard output.
        if (!m_server.Start(
                {"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, env,
                log))
            return;
        std::string number;
        if (m_server.ReadLine(number, std::chrono::seconds(30)) && !number.empty())
            m_display = ":" + number;
    }
    ~PrivateXServer() {
        // Asked to end, so it removes its lock file and socket.
        if (m_server.Pid() > 0 && ::kill(m_server.Pid(), SIGTERM) == 0)
            m_server.Wait(std::chrono::seconds(10));
    }
    const std::string& Display() const { return m_display; }

private:
    Process m_server;
    std::string m_display;
};

TEST(SanitizerBuild, TheProgramEndsUnderARealXServerWithExitZero) {
    if (::access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup-deps.sh installs it)";
    Scratch scratch("sanitized-x");
    PrivateXServer server(scratch.Path() / "xvfb.txt");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const fs::path home = scratch.Path() / "home";
    fs::create_directories(home);
    const fs::path program = InstallProgram(KV_KELVANE, scratch.Path() / "program");

    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        std::vector<std::string> env;
        for (const std::string& e : BaseEnvironment())
            if (e.rfind("QT_QPA_PLATFORM=", 0) != 0)
                env.push_back(e);
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=" + server.Display());
        env.push_back("HOME=" + home.string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        Process p;
        ASSERT_TRUE(p.Start({program.string(), "--nosplash"}, env, scratch.Path() / "stderr.txt"));
        ASSERT_TRUE(p.WaitUntilCatching(signal, std::chrono::seconds(120))) << p.ErrorText();
        // The window shown and the desktop libraries' start-up done, as a person would see it.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ASSERT_EQ(::kill(p.Pid(), signal), 0);
        const int status = p.Wait(std::chrono::seconds(120));
        const std::string errors = p.ErrorText();
        EXPECT_EQ(DescribeStatus(status), "exit 0") << errors;
        EXPECT_FALSE(Contains(errors, "LeakSanitizer")) << errors;
        EXPECT_FALSE(Contains(errors, "runtime error")) << errors;
    }
}

} // namespace
