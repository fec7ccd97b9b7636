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

#include "process.h"
#include "resource_ids.h"

namespace {

struct ProgramCase
{
    const char* szFile;
    const char* szDescription;
    const char* szIcon;             // icon group, by name or number
    UINT idVersionText;             // the gate's text
    const char* szVersionText;
};

const ProgramCase programCases[] = {
    { "Sweepnet.exe", "Vodavi Rizidira Zovozoduze Uninstaller", "UNINST",
      IDS_UNINST_WRONG_VERSION, "This version of Sweepnet is a Windows 95\\98\\NT Product." },
    { "Hopstart.exe", "Vodavi Rizidira Zovozoduze Uninstall Launcher", MAKEINTRESOURCEA(IDI_LAUNCHER),
      IDS_LAUNCH_WRONG_VERSION, "This version of Hopstart is a Windows 95/98/NT Product." },
};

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
        hModule = LoadLibraryExA(sPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(hModule, nullptr) << sPath;
    }
    void TearDown() override
    {
        if (hModule)
            FreeLibrary(hModule);
    }

    std::string Resource_Text(LPCSTR szName, LPCSTR szType)
    {
        HRSRC hInfo = FindResourceA(hModule, szName, szType);
        if (!hInfo)
            return std::string();
        HGLOBAL hData = LoadResource(hModule, hInfo);
        const char* pData = static_cast<const char*>(LockResource(hData));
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
    HMODULE hImage = LoadLibraryExA(sPath.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(hImage, nullptr) << sPath;
    const BYTE* pBase = reinterpret_cast<const BYTE*>(hImage);
    const IMAGE_DOS_HEADER* pDos = reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase);
    const IMAGE_NT_HEADERS32* pNt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(pBase + pDos->e_lfanew);
    EXPECT_EQ(pNt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_EQ(pNt->OptionalHeader.Magic, IMAGE_NT_OPTIONAL_HDR32_MAGIC);
    EXPECT_EQ(pNt->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);

    const std::vector<std::string> systemDlls = { "ADVAPI32.DLL", "GDI32.DLL", "KERNEL32.DLL",
                                                  "MSVCRT.DLL", "OLE32.DLL", "USER32.DLL" };
    const IMAGE_DATA_DIRECTORY& imports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(imports.VirtualAddress, 0u);
    int nImports = 0;
    for (const IMAGE_IMPORT_DESCRIPTOR* pImport =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + imports.VirtualAddress);
         pImport->Name != 0; ++pImport)
    {
        std::string sDll = reinterpret_cast<const char*>(pBase + pImport->Name);
        std::transform(sDll.begin(), sDll.end(), sDll.begin(), ::toupper);
        EXPECT_NE(std::find(systemDlls.begin(), systemDlls.end(), sDll), systemDlls.end())
            << GetParam().szFile << " imports " << sDll;
        ++nImports;
    }
    EXPECT_GT(nImports, 0);
    FreeLibrary(hImage);
}

TEST_P(ProgramResources, ManifestAsksForAdministratorRights)
{
    std::string sManifest = Resource_Text(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_FALSE(sManifest.empty()) << "no manifest in " << sPath;
    EXPECT_NE(sManifest.find("<requestedExecutionLevel level=\"requireAdministrator\""), std::string::npos)
        << sManifest;
}

TEST_P(ProgramResources, VersionInformationNamesTheProduct)
{
    DWORD dwHandle = 0;
    DWORD cbInfo = GetFileVersionInfoSizeA(sPath.c_str(), &dwHandle);
    ASSERT_GT(cbInfo, 0u);
    std::vector<char> info(cbInfo);
    ASSERT_TRUE(GetFileVersionInfoA(sPath.c_str(), 0, cbInfo, info.data()));

    VS_FIXEDFILEINFO* pFixed = nullptr;
    UINT cbFixed = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&pFixed), &cbFixed));
    EXPECT_EQ(pFixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(pFixed->dwFileVersionMS, 0x00010000u);

    struct { const char* szKey; std::string sExpected; } values[] = {
        { "ProductName", "Vodavi Rizidira Zovozoduze" },
        { "FileDescription", GetParam().szDescription },
        { "FileVersion", "1.0.0.0" },
        { "CompanyName", "Kelvarin" },
        { "OriginalFilename", GetParam().szFile },
    };
    for (const auto& v : values)
    {
        char* pValue = nullptr;
        UINT cchValue = 0;
        std::string sQuery = std::string("\\StringFileInfo\\040904E4\\") + v.szKey;
        ASSERT_TRUE(VerQueryValueA(info.data(), sQuery.c_str(), reinterpret_cast<void**>(&pValue), &cchValue))
            << v.szKey;
        EXPECT_EQ(std::string(pValue), v.sExpected) << v.szKey;
    }
}

TEST_P(ProgramResources, CarriesItsIconAndGateText)
{
    EXPECT_NE(FindResourceA(hModule, GetParam().szIcon, MAKEINTRESOURCEA(14)), nullptr);  // RT_GROUP_ICON
    char szText[260];
    ASSERT_GT(LoadStringA(hModule, GetParam().idVersionText, szText, sizeof(szText)), 0);
    EXPECT_STREQ(szText, GetParam().szVersionText);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ProgramResources, ::testing::ValuesIn(programCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) {
                             return std::string(info.param.szFile).substr(0, 8);
                         });

TEST(ProgramResources, UninstallerCarriesItsDialogAndBitmap)
{
    std::string sPath = Bin_Dir() + "\\Sweepnet.exe";
    HMODULE hModule = LoadLibraryExA(sPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hModule, nullptr);
    EXPECT_NE(FindResourceA(hModule, "ConfirmDialog", MAKEINTRESOURCEA(5)), nullptr);  // RT_DIALOG
    EXPECT_NE(FindResourceA(hModule, "Insert", MAKEINTRESOURCEA(2)), nullptr);         // RT_BITMAP
    FreeLibrary(hModule);
}
