/*
 * Makes a .lnk file through the shell's COM link object: the target is set as ANSI text, while
 * saving needs the path in UTF-16, so that is converted first.
 */
#include "shortcuts.h"

#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <vector>

bool Write_Shortcut(const std::string& sPath, const std::string& sTarget)
{
    int nWide = MultiByteToWideChar(CP_ACP, 0, sPath.c_str(), -1, nullptr, 0);
    if (nWide <= 0)
        return false;
    std::vector<wchar_t> wide(static_cast<size_t>(nWide));
    MultiByteToWideChar(CP_ACP, 0, sPath.c_str(), -1, wide.data(), nWide);

    // S_FALSE, for a thread already initialised, counts as success and needs its own
    // CoUninitialize; a failed call must not be balanced. Both interfaces are released before
    // that.
    HRESULT hrInit = CoInitialize(nullptr);
    bool bSaved = false;
    IShellLinkA* pLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                   reinterpret_cast<void**>(&pLink))))
    {
        IPersistFile* pFile = nullptr;
        if (SUCCEEDED(pLink->SetPath(sTarget.c_str()))
            && SUCCEEDED(pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile))))
        {
            bSaved = SUCCEEDED(pFile->Save(wide.data(), TRUE));
            pFile->Release();
        }
        pLink->Release();
    }
    if (SUCCEEDED(hrInit))
        CoUninitialize();
    return bSaved;
}
