// A client program's own functions under names the drawing library and the SDK use (LineTo with
// another signature, Rectangle, TextOut, SelectObject, CreatePen, MoveToEx, DeleteObject in the
// program; ExtTextOut, CreateFontIndirect, FillRgn, Ellipse and dsoMeasureAmplitude in a library it
// loads) change nothing the SDK draws, prints or returns: the client with them and the same client
// without them give the same picture pixel for pixel, the same printed page and the same readings,
// on every build. The client itself counts calls of its own functions (only its own) and probes
// the picture (clients/names_client.c).
#include "TestOutput.h"
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct ClientRun {
    bool exited = false;
    int code = -1;
    int signal = 0;
    std::string output;
};

// Runs a client with the folder as its argument; its standard output and error together.
ClientRun RunClient(const std::string& program, const std::string& folder) {
    ClientRun run;
    const std::string command = "'" + program + "' '" + folder + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    const int status = pclose(pipe);
    run.exited = WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return run;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A PDF file with its dates blanked: the document info carries the time it was written.
std::string WithoutDates(std::string pdf) {
    for (const std::string key : {"/CreationDate (", "/ModDate ("}) {
        for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1)) {
            const std::size_t from = at + key.size(), to = pdf.find(')', from);
            if (to == std::string::npos)
                break;
            pdf.replace(from, to - from, to - from, '-');
        }
    }
    return pdf;
}

class ClientNames : public ::testing::TestWithParam<const char*> {};

TEST_P(ClientNames, ChangeNothingTheSdkDrawsPrintsOrReturns) {
    const std::string build = GetParam();
    const std::string base = kvtest::OutputDir() + "/client-names/" + build;
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    const std::string plainFolder = base + "/plain", ownFolder = base + "/own";
    const std::string programs = std::string(NAMES_CLIENT_FOLDER) + "/sdk_c_names_client_" + build;

    const ClientRun plain = RunClient(programs + "_plain", plainFolder);
    ASSERT_TRUE(plain.exited && plain.code == 0)
        << "the client without names of its own failed (signal " << plain.signal << "):\n"
        << plain.output;
    const ClientRun own = RunClient(programs + "_own", ownFolder);
    ASSERT_TRUE(own.exited) << "the client with names of its own ended with signal " << own.signal << ":\n"
                            << own.output;
    EXPECT_EQ(own.code, 0) << own.output;

    const std::string plainPicture = ReadAll(plainFolder + "/picture.raw");
    const std::string ownPicture = ReadAll(ownFolder + "/picture.raw");
    // The page (620 x 877) and the panel (500 x 400), four bytes a pixel.
    ASSERT_EQ(plainPicture.size(), 4u * (620 * 877 + 500 * 400));
    ASSERT_EQ(ownPicture.size(), plainPicture.size());
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < plainPicture.size(); i += 4)
        if (plainPicture.compare(i, 3, ownPicture, i, 3) != 0 && differing++ == 0)
            first = i / 4;
    EXPECT_EQ(differing, 0u) << "pixels differ, the first "
                             << (first < 620 * 877
                                     ? "on the page at (" + std::to_string(first % 620) + ", " +
                                           std::to_string(first / 620) + ")"
                                     : "on the panel at (" + std::to_string((first - 620 * 877) % 500) +
                                           ", " + std::to_string((first - 620 * 877) / 500) + ")");

    const std::string plainPage = ReadAll(plainFolder + "/report.pdf");
    EXPECT_EQ(plainPage.substr(0, 5), "%PDF-");
    EXPECT_GT(plainPage.size(), 1000u);
    EXPECT_TRUE(WithoutDates(ReadAll(ownFolder + "/report.pdf")) == WithoutDates(plainPage))
        << "the printed pages differ";

    const std::string plainReadings = ReadAll(plainFolder + "/readings.txt");
    EXPECT_NE(plainReadings.find("cycle mean"), std::string::npos);
    EXPECT_EQ(ReadAll(ownFolder + "/readings.txt"), plainReadings);
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, ClientNames, ::testing::Values("tessel", "pallik", "cordun"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
