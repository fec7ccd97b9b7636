// The shipped programs, read back from the built files: their kind of
// executable and what they import, the manifest, the version information,
// and what each program loads by name or number at run time.
#include <gtest/gtest.h>

#include <windows.h>
#include <winver.h>

#include <ctype.h>

#include <algorithm>
#include <string>
#include <vector>

#include "msgbox.h"
#include "process.h"
#include "resource_ids.h"
#include "ui_texts.h"

namespace {

// Reads the built programs from Bin_Dir() and compares what is in them with fixed expectations; no
// program is started. A parameterized fixture maps each file as data for its resource lookups,
// while the tests that need headers, an activation context or the version block open the same path
// again in the way each of those requires. A separate test outside the fixture steps through the
// uninstaller's dialog template, where every field's position depends on the length of those
// before it, and then reads the header of its bitmap.
struct ProgramCase
{
    const char* szFile;
    const char* szDescription;
    // Holds either a pointer to text or a number put in the pointer's place by MAKEINTRESOURCEA,
    // so it may be handed to the resource functions but not printed or read as a string.
    const char* szIcon;             // icon group, by name or number
    UINT idVersionText;             // the gate's text
    const char* szVersionText;
};

// A new row runs every TEST_P below on that file. Its first eight characters become the test's
// name, so they must be letters, digits or underscores and differ from the other rows'.
const ProgramCase programCases[] = {
    { "Sweepnet.exe", "Vodavi Rizidira Zovozoduze Uninstaller", "UNINST",
      IDS_UNINST_WRONG_VERSION, UninstWrongVersion },
    { "Hopstart.exe", "Vodavi Rizidira Zovozoduze Uninstall Launcher", MAKEINTRESOURCEA(IDI_LAUNCHER),
      IDS_LAUNCH_WRONG_VERSION, LaunchWrongVersion },
};

// GoogleTest finds this by its name and argument types; without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* os)
{
    *os << c.szFile;
}

class ProgramResources : public ::testing::TestWithParam<ProgramCase>
{
protected:
    void SetUp() override
    {
        sPath = Bin_Dir() + "\\" + GetParam().szFile;
        // As a data file the program is mapped without running its code or loading what it
        // imports. The handle serves the resource functions, but it is no module base to add
        // offsets to, so the import test maps the file a second time.
        hModule = LoadLibraryExA(sPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        // A fatal failure here skips the test body, but TearDown still runs; hence its check for a
        // null handle.
        ASSERT_NE(hModule, nullptr) << sPath;
    }
    void TearDown() override
    {
        if (hModule)
            FreeLibrary(hModule);
    }

    // Gives the resource's bytes as a copy that outlives the module handle. A resource that is not
    // there and one that cannot be locked both come back as an empty text, which the callers
    // report as absent.
    std::string Resource_Text(LPCSTR szName, LPCSTR szType)
    {
        HRSRC hInfo = FindResourceA(hModule, szName, szType);
        if (!hInfo)
            return std::string();
        HGLOBAL hData = LoadResource(hModule, hInfo);
        const char* pData = static_cast<const char*>(LockResource(hData));
        // The length comes from SizeofResource because resource data has no terminating zero to
        // stop at.
        return pData ? std::string(pData, SizeofResource(hModule, hInfo)) : std::string();
    }

    std::string sPath;
    HMODULE hModule = nullptr;
};

} // namespace

// A 32-bit GUI program that needs no DLL beyond the system's own: the
// compiler's runtime is linked in.
TEST_P(ProgramResources, IsA32BitGuiProgramImportingSystemDllsOnly)
{
    // Mapped as an image this time: the sections lie at their virtual addresses, so an address
    // from the headers added to the base points at the right byte. The flag keeps the imported
    // DLLs from being loaded and the entry point from being called.
    HMODULE hImage = LoadLibraryExA(sPath.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(hImage, nullptr) << sPath;
    const BYTE* pBase = reinterpret_cast<const BYTE*>(hImage);
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    // The file header and the Magic field lie at the same offsets in 32-bit and 64-bit headers, so
    // the first two checks below tell the truth about a 64-bit build too.
    const IMAGE_NT_HEADERS32* pNt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(pBase + pDos->e_lfanew);
    EXPECT_EQ(pNt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(pNt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(pNt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    // Kept in capitals because each import is raised to capitals before the search; an entry in
    // small letters would match nothing.
    const std::vector<std::string> systemDlls = { "ADVAPI32.DLL", "COMCTL32.DLL", "GDI32.DLL", "KERNEL32.DLL",
                                                  "MSVCRT.DLL", "OLE32.DLL", "USER32.DLL" };
    const IMAGE_DATA_DIRECTORY& imports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Fatal, since an address of 0 would start the walk at the DOS header and read it as import
    // descriptors.
    ASSERT_NE(imports.VirtualAddress, 0u);
    int nImports = 0;
    // The import table carries no count: a descriptor whose Name is 0 ends it.
    for (const IMAGE_IMPORT_DESCRIPTOR* pImport =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + imports.VirtualAddress);
         pImport->Name != 0; ++pImport)
    {
        std::string sDll = reinterpret_cast<const char*>(pBase + pImport->Name);
        // The loader ignores letter case in DLL names, so the comparison does as well:
        // "KERNEL32.dll" is looked up as "KERNEL32.DLL".
        std::transform(sDll.begin(), sDll.end(), sDll.begin(), ::toupper);
        EXPECT_NE(std::find(systemDlls.begin(), systemDlls.end(), sDll), systemDlls.end())
            << GetParam().szFile << " imports " << sDll;
        ++nImports;
    }
    // Guards against a pass without proof: with an empty table the loop would check nothing.
    EXPECT_GT(nImports, 0);
    FreeLibrary(hImage);
}

TEST_P(ProgramResources, ManifestAsksForAdministratorRights)
{
    std::string sManifest = Resource_Text(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_FALSE(sManifest.empty()) << "no manifest in " << sPath;
    // The search text stops before the end of the tag, so further attributes may follow the level.
    // Spacing and quotes have to match, as this compares text and does not parse XML.
    EXPECT_NE(sManifest.find("<requestedExecutionLevel level=\"requireAdministrator\""), std::string::npos)
        << sManifest;
}

// Windows Vista and later draw the program at the display's scale instead of
// stretching it as a bitmap, give it the version it runs on (from Windows 8
// on, only a program that names it hears it), and the common controls of
// version 6.
TEST_P(ProgramResources, ManifestDeclaresDpiAwarenessWindowsVersionsAndCommonControls6)
{
    std::string sManifest = Resource_Text(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_FALSE(sManifest.empty()) << "no manifest in " << sPath;
    // Each piece is looked for on its own, so the order of the elements is free, but within a
    // piece the attributes, quotes and blanks must stand as written here.
    const char* szWanted[] = {
        "<windowsSettings>",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
        "<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">",
        "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",     // Vista
        "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",     // 7
        "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",     // 8
        "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",     // 8.1
        "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",     // 10 and 11
        "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
        "publicKeyToken=\"6595b64144ccf1df\"",
    };
    for (const char* sz : szWanted)
        EXPECT_NE(sManifest.find(sz), std::string::npos) << "lacks " << sz << " in\n" << sManifest;

    // The system reads it as it reads it at the program's start: it parses,
    // and under it the common controls load from their assembly of version 6
    // (Wine's answers 5 to DllGetVersion, so the assembly's folder tells).
    ACTCTXA context = {};
    context.cbSize = sizeof(context);
    // This flag makes lpResourceName count; with it the manifest is taken from resource 1 of the
    // program named in lpSource.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = sPath.c_str();
    context.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE hContext = CreateActCtxA(&context);
    // CreateActCtxA reports failure with INVALID_HANDLE_VALUE, so a comparison with null would
    // miss it.
    ASSERT_NE(hContext, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    ULONG_PTR nCookie = 0;
    ASSERT_TRUE(ActivateActCtx(hContext, &nCookie));
    // The plain name is resolved through the context active on this thread, which is what sends
    // the load to the side-by-side folder in place of the system folder.
    HMODULE hControls = LoadLibraryA("comctl32.dll");
    char szControls[MAX_PATH] = "";
    if (hControls)
    {
        // The path has to be asked for before FreeLibrary, while the handle still stands for a
        // module. If the load failed, szControls stays empty and the last check fails.
        GetModuleFileNameA(hControls, szControls, sizeof(szControls));
        FreeLibrary(hControls);
    }
    // Deactivated before the context is released, and before the checks, so that later tests do
    // not load their libraries under this manifest.
    DeactivateActCtx(0, nCookie);
    ReleaseActCtx(hContext);
    std::string sControls(szControls);
    std::transform(sControls.begin(), sControls.end(), sControls.begin(), ::tolower);
    // The text ends at "_6." so that any build of version 6 matches; the build number and the rest
    // of the folder name differ between systems.
    EXPECT_NE(sControls.find("\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos)
        << "comctl32 loaded from " << szControls;
}

TEST_P(ProgramResources, VersionInformationNamesTheProduct)
{
    DWORD dwHandle = 0;
    DWORD cbInfo = GetFileVersionInfoSizeA(sPath.c_str(), &dwHandle);
    ASSERT_GT(cbInfo, 0u);
    std::vector<char> info(cbInfo);
    ASSERT_TRUE(GetFileVersionInfoA(sPath.c_str(), 0, cbInfo, info.data()));

    // VerQueryValueA hands out pointers into info, not copies, so info must stay alive and
    // unchanged while they are used.
    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT cbFixed = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&pFixed), &cbFixed));
    EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(pFixed->dwFileVersionMS, 0x00010000u);

    struct { const char* szKey; std::string sExpected; } values[] = {
        { "ProductName", ComponentName },
        { "FileDescription", GetParam().szDescription },
        { "FileVersion", "1.0.0.0" },
        { "CompanyName", "Kelvarin" },
        { "OriginalFilename", GetParam().szFile },
    };
    for (const auto& v : values)
    {
        char* pValue = nullptr;
        UINT cchValue = 0;
        // The block is named by language and code page in hexadecimal: 0409 is US English and 04E4
        // is 1252. A program whose version block has another pair fails here even if its texts are
        // right.
        std::string sQuery = std::string("\\StringFileInfo\\040904E4\\") + v.szKey;
        ASSERT_TRUE(VerQueryValueA(info.data(), sQuery.c_str(), reinterpret_cast<void**>(&pValue), &cchValue))
            << v.szKey;
        EXPECT_EQ(std::string(pValue), v.sExpected) << v.szKey;
    }
}

TEST_P(ProgramResources, CarriesItsIconAndGateText)
{
    EXPECT_NE(FindResourceA(hModule, GetParam().szIcon, MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
    char szText[TEXT_SIZE];
    // LoadStringA returns the number of characters copied, 0 for an absent string, so the
    // comparison below never reads an unfilled buffer.
    ASSERT_GT(LoadStringA(hModule, GetParam().idVersionText, szText, sizeof(szText)), 0);
    EXPECT_STREQ(szText, GetParam().szVersionText);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ProgramResources, ::testing::ValuesIn(programCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             // Test names admit no dot: "Sweepnet.exe" becomes "Sweepnet". The cut
                             // at eight suits these two names; a shorter one would let the dot in.
                             return std::string(info.param.szFile).substr(0, 8);
                         });

namespace {

// One control of a dialog template as the resource stores it.
struct TemplateItem
{
    int nId;
    WORD wClassAtom;            // 0x0080 button, 0x0082 static ...
    const char* szClass;        // ... or the class stored by its name
    std::string sTitle;
    DWORD dwStyle;
    // In dialog units, as the template stores them, not in pixels.
    short x, y, cx, cy;
};

// Reads a template field that is 0 (none), 0xFFFF and a number, or a
// zero-terminated UTF-16 text (ASCII here); gives the number or the text.
const WORD* Read_Field(const WORD* p, WORD* pwNumber, std::string* psText)
{
    *pwNumber = 0;
    psText->clear();
    // Both forms return the position after the field: 0xFFFF 0x0080 gives the number 0x80 and
    // moves on by two words, while a lone 0 ends the loop below at once and moves on by one.
    if (*p == 0xFFFF)
    {
        *pwNumber = p[1];
        return p + 2;
    }
    for (; *p != 0; ++p)
        *psText += static_cast<char>(*p);
    return p + 1;
}

// Rounds up to a multiple of four counted from the start of the resource: offset 46 becomes 49 &
// ~3 = 48, and 48 stays 48.
const WORD* Align_Dword(const WORD* p, const BYTE* pBase)
{
    size_t nOffset = reinterpret_cast<const BYTE*>(p) - pBase;
    return reinterpret_cast<const WORD*>(pBase + ((nOffset + 3) & ~static_cast<size_t>(3)));
}

} // namespace

// The template and the bitmap as the shipped uninstaller carries them, read
// field by field from the file: a wrong style, size, control or picture
// format fails here even when the test programs' own copy is right.
TEST(ProgramResources, UninstallerCarriesItsDialogAndBitmap)
{
    std::string sPath = Bin_Dir() + "\\Sweepnet.exe";
    HMODULE hModule = LoadLibraryExA(sPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModule, nullptr);

    HRSRC hDialog = FindResourceA(hModule, "ConfirmDialog", MAKEINTRESOURCEA(5));  // RT_DIALOG
    ASSERT_NE(hDialog, nullptr);
    const BYTE* pBase = static_cast<const BYTE*>(LockResource(LoadResource(hModule, hDialog)));
    ASSERT_NE(pBase, nullptr);
    const DLGTEMPLATE* pTemplate = reinterpret_cast<const DLGTEMPLATE*>(pBase);
    EXPECT_EQ(static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME
                                 | DS_SETFONT | DS_3DLOOK), pTemplate->style);
    EXPECT_EQ(0u, pTemplate->dwExtendedStyle);
    EXPECT_EQ(0, pTemplate->x);
    EXPECT_EQ(0, pTemplate->y);
    EXPECT_EQ(315, pTemplate->cx);
    EXPECT_EQ(205, pTemplate->cy);
    // Fatal, because the loop below reads as many controls as the table has rows and would run
    // past the end of a shorter template.
    ASSERT_EQ(10, pTemplate->cdit);

    WORD wNumber;
    std::string sText;
    const WORD* p = reinterpret_cast<const WORD*>(pTemplate + 1);
    p = Read_Field(p, &wNumber, &sText);            // menu
    EXPECT_TRUE(wNumber == 0 && sText.empty()) << "the dialog has a menu";
    p = Read_Field(p, &wNumber, &sText);            // class
    EXPECT_TRUE(wNumber == 0 && sText.empty()) << "the dialog is not of the standard class";
    p = Read_Field(p, &wNumber, &sText);            // title
    EXPECT_EQ("", sText);
    // The size and the font name are present only because the style has DS_SETFONT; without that
    // style the controls would begin here.
    EXPECT_EQ(8, *p++);                             // font size and name
    p = Read_Field(p, &wNumber, &sText);
    EXPECT_EQ("MS Sans Serif", sText);

    // In the order of the template, which is also the order in which the Tab key moves through the
    // controls.
    const TemplateItem expected[] = {
        { 100, 0x0080, "Button", "", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | BS_CENTER | WS_TABSTOP, 200, 185, 50, 14 },
        { 101, 0x0080, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 255, 185, 50, 14 },
        { 102, 0x0082, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 115, 10, 190, 29 },
        { 103, 0x0082, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 115, 43, 190, 20 },
        { 104, 0x0082, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 115, 71, 190, 19 },
        { 105, 0x0082, "Static", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 115, 135, 190, 41 },
        { 106, 0x0080, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 115, 98, 190, 12 },
        { 107, 0x0080, "Button", "", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 115, 115, 190, 12 },
        { -1, 0x0082, "Static", "", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 2, 180, 312, 1 },
        { 1, 0x0082, "Static", "Insert", WS_CHILD | WS_VISIBLE | SS_BITMAP, 10, 10, 81, 159 },
    };
    for (const TemplateItem& want : expected)
    {
        SCOPED_TRACE("control " + std::to_string(want.nId));
        p = Align_Dword(p, pBase);
        const DLGITEMTEMPLATE* pItem = reinterpret_cast<const DLGITEMTEMPLATE*>(p);
        // The cast makes the stored 0xFFFF equal to the -1 in the table; read as unsigned it would
        // be 65535.
        EXPECT_EQ(want.nId, static_cast<short>(pItem->id));
        EXPECT_EQ(want.dwStyle, pItem->style);
        EXPECT_EQ(want.x, pItem->x);
        EXPECT_EQ(want.y, pItem->y);
        EXPECT_EQ(want.cx, pItem->cx);
        EXPECT_EQ(want.cy, pItem->cy);
        p = reinterpret_cast<const WORD*>(pItem + 1);
        p = Read_Field(p, &wNumber, &sText);        // class
        EXPECT_TRUE(wNumber == want.wClassAtom || lstrcmpiA(sText.c_str(), want.szClass) == 0)
            << "class " << wNumber << " \"" << sText << "\"";
        p = Read_Field(p, &wNumber, &sText);        // title
        EXPECT_EQ(want.sTitle, sText);
        // The first word is the size in bytes: 6 means three words to skip, while 0 means no data
        // and only the word itself. A wrong step here would misread every control that follows.
        p += *p ? *p / sizeof(WORD) : 1;            // creation data, its size word included
    }

    HRSRC hBitmap = FindResourceA(hModule, "Insert", MAKEINTRESOURCEA(2));          // RT_BITMAP
    ASSERT_NE(hBitmap, nullptr);
    // A bitmap resource has no file header in front, so its data begins with the info header.
    const BITMAPINFOHEADER* pInfo = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(hModule, hBitmap)));
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(121, pInfo->biWidth);
    EXPECT_EQ(260, pInfo->biHeight);
    EXPECT_EQ(8, pInfo->biBitCount);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), pInfo->biCompression);
    // With 8 bits a pixel, 0 is the short way to say that all 256 colours are in the table.
    EXPECT_TRUE(pInfo->biClrUsed == 0 || pInfo->biClrUsed == 256) << pInfo->biClrUsed << " colours";
    FreeLibrary(hModule);
}
