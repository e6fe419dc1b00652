// The Debian packages as a plant's IT gets them: built by CPack from this build (the test fixture
// package.build), unpacked into a throw-away root and run from there (the installed programs find everything they
// need in themselves and the system's libraries, nothing in the build folder), checked by dpkg-deb, objdump and
// lintian.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temporary_files.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;  // standard output and standard error, in order
};

Outcome Shell(const std::string& command) {
  Outcome o{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return o;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) o.out.append(buffer, n);
  const int status = pclose(pipe);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

const std::string kVersion = EST03_VERSION;

class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temporary_.emplace("package_test");
    dir_ = temporary_->path();
    for (const char* name : {"est03", "est03-dev"}) {
      const fs::path deb = Deb(name);
      if (fs::exists(deb)) Shell("dpkg -x " + deb.string() + " " + (dir_ / "root").string());
    }
  }
  static void TearDownTestSuite() { temporary_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Deb("est03")) && fs::exists(Deb("est03-dev"))) << "no packages in " << PACKAGE_DIR;
  }

  static fs::path Deb(const std::string& package) {
    return fs::path(PACKAGE_DIR) / (package + "_" + kVersion + "_amd64.deb");
  }
  static fs::path Installed(const std::string& path) { return dir_ / "root" / path; }
  static std::string Field(const std::string& package, const std::string& field) {
    std::string value = Shell("dpkg-deb --field " + Deb(package).string() + " " + field).out;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static inline std::optional<est03::testing::TemporaryFolder> temporary_;
  static inline fs::path dir_;
};

TEST_F(PackageTest, BuildsBothPackagesWithTheProjectsVersionAndComputedDependencies) {
  for (const char* package : {"est03", "est03-dev"}) {
    SCOPED_TRACE(package);
    EXPECT_EQ(Field(package, "Package"), package);
    EXPECT_EQ(Field(package, "Version"), kVersion);
    EXPECT_EQ(Field(package, "Architecture"), "amd64");
  }
  // What dpkg-shlibdeps found in the linked libraries, never a hand-written list.
  const std::string depends = Field("est03", "Depends");
  for (const char* library : {"libc6", "libstdc++6", "libqt6widgets6", "libqt6printsupport6", "libsqlite3-0",
                              "libodbc2", "libxlsxwriter", "zlib1g"})
    EXPECT_NE(depends.find(library), std::string::npos) << library << " missing in: " << depends;
  EXPECT_EQ(Field("est03-dev", "Depends"), "est03 (= " + kVersion + ")");
}

TEST_F(PackageTest, InstallsTheLibraryProgramsManualPagesAndDocumentation) {
  const std::string lib = std::string("usr/lib/") + LIBRARY_ARCHITECTURE + "/";
  for (const std::string& path : std::vector<std::string>{
           "usr/bin/est03-report", "usr/bin/est03-sql", "usr/bin/est03-demo-db", "usr/bin/est03-host",
           lib + "libest03.so." + kVersion, lib + "libest03.so.0", lib + "libest03.so", "usr/include/est03.h",
           "usr/share/doc/est03/README.md", "usr/share/doc/est03/ODBC_ORACLE.md", "usr/share/doc/est03/copyright",
           "usr/share/doc/est03/changelog.gz", "usr/share/doc/est03/docs/estoque_por_linha.png",
           "usr/share/doc/est03-dev/copyright"})
    EXPECT_TRUE(fs::exists(Installed(path))) << path;
  // Hosts load the library by its versioned soname, and it is no program.
  EXPECT_NE(Shell("objdump -p " + Installed(lib + "libest03.so." + kVersion).string())
                .out.find("SONAME               libest03.so.0"),
            std::string::npos);
  EXPECT_EQ(fs::status(Installed(lib + "libest03.so." + kVersion)).permissions() & fs::perms::owner_exec,
            fs::perms::none);
  // A manual page per program, made from what its --help lists.
  const struct {
    const char* program;
    const char* title;
    const char* option;
  } pages[] = {{"est03-report", ".TH EST03-REPORT", "\\-\\-quebra"},
               {"est03-sql", ".TH EST03-SQL", "\\-\\-num"},
               {"est03-demo-db", ".TH EST03-DEMO-DB", "\\-\\-boxes"},
               {"est03-host", ".TH EST03-HOST", "\\-\\-language"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.program);
    const Outcome page =
        Shell("zcat " + Installed(std::string("usr/share/man/man1/") + p.program + ".1.gz").string());
    EXPECT_EQ(page.status, 0) << page.out;
    EXPECT_NE(page.out.find(p.title), std::string::npos) << page.out;
    EXPECT_NE(page.out.find(p.option), std::string::npos) << page.out;
    EXPECT_NE(page.out.find(kVersion), std::string::npos) << page.out;
  }
}

TEST_F(PackageTest, InstalledProgramsPrintTheVersionAndWriteTheReport) {
  for (const char* program : {"est03-report", "est03-sql", "est03-demo-db", "est03-host"}) {
    const Outcome v = Shell(Installed(std::string("usr/bin/") + program).string() + " --version");
    EXPECT_EQ(v.status, 0) << program;
    EXPECT_EQ(v.out, std::string(program) + " " + kVersion + "\n");
  }
  // A demo plant made by the installed generator, its line report written by the installed report program
  // from another folder, so that nothing of the build folder or the sources can be found by a relative path.
  const fs::path plant = dir_ / "plant.db", pdf = dir_ / "linha.pdf";
  const Outcome made = Shell("cd / && " + Installed("usr/bin/est03-demo-db").string() + " --out " +
                             plant.string() + " --boxes 3000");
  ASSERT_EQ(made.status, 0) << made.out;
  const Outcome report = Shell("cd / && " + Installed("usr/bin/est03-report").string() + " --db " +
                               plant.string() + " --quebra 0 --pdf " + pdf.string());
  ASSERT_EQ(report.status, 0) << report.out;
  const Outcome text = Shell("pdftotext " + pdf.string() + " -");
  EXPECT_NE(text.out.find("Estoque Físico por Linha de Produto (Sintético)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Página 1 de"), std::string::npos);
}

TEST_F(PackageTest, LintianFindsNoError) {
  const Outcome lint =
      Shell("lintian --no-tag-display-limit " + Deb("est03").string() + " " + Deb("est03-dev").string());
  for (size_t at = 0; at < lint.out.size();) {
    const size_t end = lint.out.find('\n', at);
    const std::string line = lint.out.substr(at, end - at);
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    at = end == std::string::npos ? lint.out.size() : end + 1;
  }
}

}  // namespace
