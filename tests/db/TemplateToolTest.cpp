// The build's template tool as a person may call it by hand: an option is
// answered with its usage and never taken for the name of an office to
// write; a path gets a whole template, and an older one is replaced only by
// a whole new one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/OfficeDatabaseFile.h"
#include "support/TempProgramFolder.h"

extern "C" char** environ;

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string out, err;
};

// Runs the tool in `folder` with `args`, its output kept in files there.
ToolRun runTool(const fs::path& folder, const std::vector<std::string>& args) {
  const fs::path out = folder / "tool.out", err = folder / "tool.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(ORVALIS_MAKE_TEMPLATE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const fs::path kept = fs::current_path();
  fs::current_path(folder);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  fs::current_path(kept);
  posix_spawn_file_actions_destroy(&actions);
  ToolRun run;
  if (spawned != 0) return run;
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  run.out = read(out);
  run.err = read(err);
  return run;
}

// The files of the folder but the tool's own output.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "tool.out" && name != "tool.err") names.push_back(name);
  }
  return names;
}

TEST(TemplateTool, AnOptionIsAnsweredWithItsUsageAndWritesNoOffice) {
  TempProgramFolder home;
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    bool usageOnOut;
  };
  const Case cases[] = {{{"--help"}, 0, true}, {{"-h"}, 0, true}, {{"--output"}, 2, false}, {{}, 2, false},
                        {{"a.mdb", "b.mdb"}, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args.front());
    const ToolRun run = runTool(home.path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE((c.usageOnOut ? run.out : run.err).find("usage: orvalis_make_template <output path>"),
              std::string::npos)
        << run.out << run.err;
    EXPECT_TRUE(filesIn(home.path()).empty()) << ::testing::PrintToString(filesIn(home.path()));
  }
}

TEST(TemplateTool, APathGetsAWholeTemplateInPlaceOfAnOlderOne) {
  TempProgramFolder home;
  const fs::path target = home.path() / "Templates" / "OrvalisTemp0.mdb";
  ASSERT_EQ(runTool(home.path(), {target.string()}).exitCode, 0);
  EXPECT_TRUE(db::holdsOfficeTables(target.string()));
  // Again over the first: replaced, and nothing left beside it.
  const ToolRun again = runTool(home.path(), {target.string()});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(db::holdsOfficeTables(target.string()));
  EXPECT_EQ(filesIn(target.parent_path()), std::vector<std::string>{"OrvalisTemp0.mdb"});
}

}  // namespace
}  // namespace orvalis::testing
