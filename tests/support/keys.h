// Registry helpers for tests and fixtures.
#ifndef TESTS_KEYS_H
#define TESTS_KEYS_H

#include <windows.h>

#include <string>
#include <vector>

// samView: KEY_WOW64_64KEY or KEY_WOW64_32KEY for a view of 64-bit Windows
// other than this program's own.
bool Create_Key(HKEY hRoot, const std::string& sPath);
bool Set_String(HKEY hRoot, const std::string& sPath, const std::string& sName, const std::string& sValue,
                REGSAM samView = 0);
bool Set_Dword(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD dwValue);
bool Get_String(HKEY hRoot, const std::string& sPath, const std::string& sName, std::string* psValue,
                REGSAM samView = 0);
bool Get_Dword(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD* pdwValue);
bool Delete_Value(HKEY hRoot, const std::string& sPath, const std::string& sName);
bool Key_Exists(HKEY hRoot, const std::string& sPath, REGSAM samView = 0);
bool Value_Exists(HKEY hRoot, const std::string& sPath, const std::string& sName);
int Subkey_Count(HKEY hRoot, const std::string& sPath);     // -1 when the key is missing
// Removes the key with everything below it. A registry link on the way down
// is deleted as the link; its target is left alone.
void Delete_Tree(HKEY hRoot, const std::string& sPath);

// Makes sPath a registry link (REG_OPTION_CREATE_LINK) to the key that the
// NT path sTarget names, such as \Registry\Machine\Software\X. The key
// must not exist yet.
bool Create_Link(HKEY hRoot, const std::string& sPath, const std::string& sTarget);
// True when sPath, opened as itself, is a registry link.
bool Is_Link(HKEY hRoot, const std::string& sPath);
// The NT path of a key below HKEY_LOCAL_MACHINE as this 32-bit program
// names it: on 64-bit Windows a key below SOFTWARE is one of the 32-bit view,
// below SOFTWARE\Wow6432Node (SOFTWARE\Classes\Wow6432Node for a class).
std::string Machine_Key_Path(const std::string& sPath);

// A key that a test owns: whatever an earlier run left of it is removed when
// the object is made, and the key with everything below it when the object
// goes, together with the levels above it that it was the first to need.
class RegistryKeyScope
{
public:
    RegistryKeyScope(HKEY hRoot, const std::string& sPath);
    ~RegistryKeyScope();

private:
    HKEY hRoot;
    std::string sPath;
    std::vector<std::string> newLevels;     // missing before, outermost first
};

#endif
