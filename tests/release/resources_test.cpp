// The resources every shipped executable carries, read back from the built files of both builds
// with the system's own calls: the version information (GetFileVersionInfoW, VerQueryValueW),
// the application manifest (as the loader reads it: an activation context made from the file),
// and the icon (LoadLibraryExW as a data file, LoadImageW, ExtractIconExW). A 64-bit process
// can load the 32-bit release build's files as data.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "common/product.h"
#include "tests/release/entry_symbols.h"
#include "tests/release/icon_pixels.h"
#include "tests/support/test_files.h"
#include "ui/window.h"

namespace {

struct Shipped {
  const char* name;
  const char* description;
  bool administrator;  // the manifest asks for administrator rights
  bool console;
};

const Shipped kShipped[] = {
    {"Tsl110_EMS", "Carga de empresas al catálogo de Tessaline", false, false},
    {"Tsl110_TI", "Cambio del tipo de instalación de Tessaline", true, false},
    {"Tsl110_Verif", "Verificación de la instalación de Tessaline", true, false},
    {"Tsl110_USD", "Desbloqueo de usuarios de Tessaline", false, false},
    {"Tsl110_redXP", "Verificación de la compartición en red de Tessaline", true, false},
    {"dbcheck", "Revisión de las bases de datos de Tessaline", false, true},
};

struct Build {
  std::string name;
  std::string folder;        // ends with a backslash
  std::string architecture;  // as the manifest names it
};

// Both builds: this one (build\win64\bin\) and the release build beside it.
std::vector<Build> Builds() {
  std::string bin = ProgramsFolder();                              // ...\build\win64\bin\  .
  std::string build = bin.substr(0, bin.size() - std::strlen("win64\\bin\\"));  // ...\build\  .
  return {{"win64", bin, "amd64"}, {"win32", build + "win32\\bin\\", "x86"}};
}

std::string PathOf(const Build& build, const Shipped& program) { return build.folder + program.name + ".exe"; }

// Every shipped file of both builds, as "build/name" for the failure messages.
template <typename Check>
void ForEachShippedFile(Check check) {
  for (const Build& build : Builds()) {
    for (const Shipped& program : kShipped) {
      SCOPED_TRACE(build.name + "/" + program.name);
      const std::string path = PathOf(build, program);
      ASSERT_TRUE(PathExists(path)) << path << " is missing: build both targets (scripts/build)";
      check(build, program, path);
    }
  }
}

// ---------------------------------------------------------------- version information

class VersionInformation {
 public:
  explicit VersionInformation(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(Widen(path).c_str(), &ignored);
    if (size == 0) return;
    block_.resize(size);
    if (!GetFileVersionInfoW(Widen(path).c_str(), 0, size, block_.data())) block_.clear();
  }
  bool present() const { return !block_.empty(); }

  const VS_FIXEDFILEINFO* Fixed() const {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }
  // Language and code page pairs, each as 0xLLLLCCCC.
  std::vector<DWORD> Translations() const {
    void* value = nullptr;
    UINT length = 0;
    std::vector<DWORD> pairs;
    if (!VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", &value, &length)) return pairs;
    const WORD* words = static_cast<const WORD*>(value);
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) pairs.push_back(MAKELONG(words[i + 1], words[i]));
    return pairs;
  }
  // A value of the string table of Spanish (Mexico), code page 1252; "<none>" when missing.
  std::string Text(const char* name) const {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\080A04E4\\" + Widen(name);
    if (!VerQueryValueW(block_.data(), query.c_str(), &value, &length)) return "<none>";
    return Narrow(static_cast<const wchar_t*>(value));
  }

 private:
  std::vector<BYTE> block_;
};

TEST(ShippedFiles, CarryVersionInformationInMexicanSpanishFromTheProductsDefinition) {
  const std::string fileVersion = ProductVersionText() + "." + std::to_string(TSL_FILE_RELEASE) + ".0";
  ForEachShippedFile([&](const Build&, const Shipped& program, const std::string& path) {
    const VersionInformation version(path);
    ASSERT_TRUE(version.present());
    EXPECT_EQ(version.Translations(), (std::vector<DWORD>{0x080A04E4}));
    EXPECT_EQ(version.Text("CompanyName"), "Velmora");
    EXPECT_EQ(version.Text("ProductName"), kProductName);
    EXPECT_EQ(version.Text("ProductVersion"), "1.10");
    EXPECT_EQ(version.Text("FileVersion"), fileVersion);
    EXPECT_EQ(version.Text("FileDescription"), program.description);
    EXPECT_EQ(version.Text("OriginalFilename"), std::string(program.name) + ".exe");
    EXPECT_EQ(version.Text("InternalName"), program.name);

    const VS_FIXEDFILEINFO* fixed = version.Fixed();
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(10, 1));
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(10, 1));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, TSL_FILE_RELEASE));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug, pre-release or patched flags";
  });
}

// ---------------------------------------------------------------- manifest

// The file loaded as data only: nothing of it runs.
class DataFile {
 public:
  explicit DataFile(const std::string& path)
      : module_(LoadLibraryExW(Widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~DataFile() {
    if (module_) FreeLibrary(module_);
  }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  HMODULE get() const { return module_; }

  // Names (numbers) of the resources of a type, in the file's order.
  std::vector<int> Names(const wchar_t* type) const {
    std::vector<int> names;
    EnumResourceNamesW(
        module_, type,
        [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
          reinterpret_cast<std::vector<int>*>(found)->push_back(IS_INTRESOURCE(name) ? LOWORD(name) : -1);
          return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&names));
    return names;
  }
  std::string Bytes(const wchar_t* type, int name) const {
    HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(name), type);
    if (!found) return {};
    const void* bytes = LockResource(LoadResource(module_, found));
    return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module_, found)) : std::string();
  }

 private:
  HMODULE module_;
};

// What the system makes of a file's manifest: the activation context the loader would build.
class ManifestContext {
 public:
  explicit ManifestContext(const std::string& path) {
    const std::wstring source = Widen(path);
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = source.c_str();
    request.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    context_ = CreateActCtxW(&request);
    if (context_ == INVALID_HANDLE_VALUE) error_ = GetLastError();
  }
  ~ManifestContext() {
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }
  ManifestContext(const ManifestContext&) = delete;
  ManifestContext& operator=(const ManifestContext&) = delete;

  bool created() const { return context_ != INVALID_HANDLE_VALUE; }
  DWORD error() const { return error_; }

  ACTCTX_REQUESTED_RUN_LEVEL RunLevel() const {
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level = {};
    SIZE_T size = 0;
    if (!QueryActCtxW(0, context_, nullptr, RunlevelInformationInActivationContext, &level, sizeof level, &size))
      return ACTCTX_RUN_LEVEL_NUMBERS;
    return level.RunLevel;
  }
  // The supportedOS (and other compatibility) entries; -1 when the question fails.
  long CompatibilityEntries() const {
    std::vector<BYTE> buffer(4096);
    SIZE_T size = 0;
    if (!QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, buffer.data(), buffer.size(),
                      &size))
      return -1;
    DWORD count = 0;
    std::memcpy(&count, buffer.data(), sizeof count);
    return static_cast<long>(count);
  }
  std::string Setting(const wchar_t* name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, nullptr, name, value, 64, &written)) return "<none>";
    return Narrow(value);
  }
  // The encoded identity of the application (index 1) and of each assembly it depends on.
  std::vector<std::string> Assemblies() const {
    std::vector<std::string> assemblies;
    for (DWORD index = 1;; ++index) {
      SIZE_T size = 0;
      QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
      if (size == 0) break;
      std::vector<BYTE> buffer(size);
      if (!QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, buffer.data(), size,
                        &size))
        break;
      const auto* detail = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
      assemblies.push_back(detail->lpAssemblyEncodedAssemblyIdentity
                               ? Narrow(detail->lpAssemblyEncodedAssemblyIdentity)
                               : std::string());
    }
    return assemblies;
  }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  DWORD error_ = 0;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ShippedFiles, EmbedOneManifestWithCommonControls6DpiAwarenessAndTheirExecutionLevel) {
  ForEachShippedFile([&](const Build& build, const Shipped& program, const std::string& path) {
    const DataFile file(path);
    ASSERT_NE(file.get(), nullptr);
    EXPECT_EQ(file.Names(RT_MANIFEST), (std::vector<int>{1})) << "one manifest, the one a process is made with";

    const ManifestContext manifest(path);
    ASSERT_TRUE(manifest.created()) << "the system refuses the manifest: error " << manifest.error();
    EXPECT_EQ(manifest.RunLevel(), program.administrator ? ACTCTX_RUN_LEVEL_REQUIRE_ADMIN : ACTCTX_RUN_LEVEL_UNSPECIFIED);
    EXPECT_EQ(manifest.Setting(L"dpiAware"), "true");
    const std::vector<std::string> assemblies = manifest.Assemblies();
    ASSERT_EQ(assemblies.size(), 2u);
    EXPECT_TRUE(Contains(assemblies[0], "Velmora.Tessaline." + std::string(program.name))) << assemblies[0];
    EXPECT_TRUE(Contains(assemblies[0], "processorArchitecture=\"" + build.architecture + "\"")) << assemblies[0];
    EXPECT_TRUE(Contains(assemblies[1], "Microsoft.Windows.Common-Controls")) << assemblies[1];
    EXPECT_TRUE(Contains(assemblies[1], "version=\"6.0.")) << assemblies[1];
  });
}

// GetVersionEx answers by the manifest's supportedOS entries: with none, Windows 8 and later
// report 6.2, which the common services' version table expects.
TEST(ShippedFiles, DeclareNoSupportedWindowsVersionsThatWouldChangeTheReportedVersion) {
  ForEachShippedFile([&](const Build&, const Shipped&, const std::string& path) {
    const ManifestContext manifest(path);
    ASSERT_TRUE(manifest.created()) << manifest.error();
    EXPECT_EQ(manifest.CompatibilityEntries(), 0);
    const std::string text = DataFile(path).Bytes(RT_MANIFEST, 1);
    ASSERT_FALSE(text.empty());
    EXPECT_FALSE(Contains(text, "supportedOS")) << text;
    EXPECT_FALSE(Contains(text, "maxversiontested")) << text;
  });
}

// ---------------------------------------------------------------- icons

// Icon sizes a program's windows and file use from 96 to 144 dots per inch: small and large.
const int kShownSizes[] = {16, 24, 32, 48};

struct IconEntry {
  int size;
  int bitCount;
};

// The images a group icon resource lists.
std::vector<IconEntry> GroupEntries(const std::string& group) {
  std::vector<IconEntry> entries;
  if (group.size() < 6) return entries;
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, sizeof count);
  constexpr size_t kEntrySize = 14;  // GRPICONDIRENTRY
  for (size_t i = 0; i < count && 6 + (i + 1) * kEntrySize <= group.size(); ++i) {
    const auto* entry = reinterpret_cast<const unsigned char*>(group.data() + 6 + i * kEntrySize);
    entries.push_back({entry[0] == 0 ? 256 : entry[0], entry[6] | (entry[7] << 8)});
  }
  return entries;
}

TEST(ShippedFiles, HaveTheirOwnIconFirstAtEverySizeShown) {
  ForEachShippedFile([&](const Build&, const Shipped&, const std::string& path) {
    const DataFile file(path);
    ASSERT_NE(file.get(), nullptr);
    const std::vector<int> groups = file.Names(RT_GROUP_ICON);
    // The shell shows a file, and a shortcut to it, with its first icon.
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.front(), 1);
    const std::vector<IconEntry> entries = GroupEntries(file.Bytes(RT_GROUP_ICON, 1));
    for (int size : kShownSizes) {
      SCOPED_TRACE(size);
      EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                              [&](const IconEntry& e) { return e.size == size && e.bitCount == 32; }))
          << "no 32-bit image of that size";
      HICON icon = static_cast<HICON>(LoadImageW(file.get(), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
      ASSERT_NE(icon, nullptr);
      const int opaque = OpaquePixels(icon, size);
      DestroyIcon(icon);
      EXPECT_GT(opaque, size * size * 2 / 3) << "the drawing covers most of the icon";
      EXPECT_LT(opaque, size * size) << "the corners are transparent";
    }
  });
}

TEST(ShippedFiles, EachProgramHasAnIconOfItsOwnTheSameInBothBuildsAndShownByTheShell) {
  std::vector<Build> builds = Builds();
  std::vector<IconPixels> seen;
  for (const Shipped& program : kShipped) {
    SCOPED_TRACE(program.name);
    std::vector<IconPixels> perBuild;
    for (const Build& build : builds) {
      const std::string path = PathOf(build, program);
      const DataFile file(path);
      ASSERT_NE(file.get(), nullptr) << path;
      HICON own = static_cast<HICON>(LoadImageW(file.get(), MAKEINTRESOURCEW(1), IMAGE_ICON, 32, 32, 0));
      ASSERT_NE(own, nullptr);
      perBuild.push_back(DrawIcon(own, 32));
      DestroyIcon(own);
      // What Explorer and shortcuts to the file show.
      HICON large = nullptr;
      ASSERT_EQ(ExtractIconExW(Widen(path).c_str(), 0, &large, nullptr, 1), 1u) << build.name;
      EXPECT_EQ(DrawIcon(large, 32), perBuild.back()) << build.name;
      DestroyIcon(large);
    }
    EXPECT_EQ(perBuild[0], perBuild[1]);
    for (const IconPixels& other : seen) EXPECT_NE(perBuild[0], other) << "the same icon as an earlier program";
    seen.push_back(perBuild[0]);
  }
}

// This test program carries resources made like the programs' (CMakeLists.txt): a window of
// it takes the program's icon for its class, large and small at the sizes the system shows.
class ProbeWindow : public ui::Window {
 public:
  ProbeWindow() { Create({.className = L"TslReleaseProbeWindow", .title = "Prueba"}); }
};

// ---------------------------------------------------------------- entry point

// Windows starts each program in the routine that restricts the library search before the C
// runtime runs (base/entry_point.cpp); the 32-bit build's C names carry a leading underscore.
TEST(ShippedFiles, StartInTheEntryThatRestrictsTheLibrarySearch) {
  ForEachShippedFile([&](const Build& build, const Shipped& program, const std::string& path) {
    const std::string entry = std::string(build.name == "win32" ? "_" : "") +
                              (program.console ? "TslConsoleProgramEntry" : "TslWindowsProgramEntry");
    EXPECT_EQ(EntrySymbols(ReadWholeFile(path)), std::vector<std::string>{entry});
  });
}

TEST(ProgramWindows, TakeTheProgramsIconForTheirClass) {
  ProbeWindow window;
  ASSERT_NE(window.handle(), nullptr);
  const struct {
    int index;
    int widthMetric;
  } cases[] = {{GCLP_HICON, SM_CXICON}, {GCLP_HICONSM, SM_CXSMICON}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(window.handle(), c.index));
    ASSERT_NE(icon, nullptr);
    const int size = GetSystemMetrics(c.widthMetric);
    EXPECT_EQ(IconWidth(icon), size);
    HICON own = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(DrawIcon(icon, size), DrawIcon(own, size));
    DestroyIcon(own);
  }
}

}  // namespace
