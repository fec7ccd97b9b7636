// Registry helpers for tests and fixtures.
#ifndef TESTS_REGISTRY_H
#define TESTS_REGISTRY_H

#include <windows.h>

#include <string>
#include <vector>

bool Create_Key(HKEY hRoot, const std::string& sPath);
bool Set_String(HKEY hRoot, const std::string& sPath, const std::string& sName, const std::string& sValue);
bool Set_Dword(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD dwValue);
bool Get_String(HKEY hRoot, const std::string& sPath, const std::string& sName, std::string* psValue);
bool Get_Dword(HKEY hRoot, const std::string& sPath, const std::string& sName, DWORD* pdwValue);
bool Delete_Value(HKEY hRoot, const std::string& sPath, const std::string& sName);
bool Key_Exists(HKEY hRoot, const std::string& sPath);
bool Value_Exists(HKEY hRoot, const std::string& sPath, const std::string& sName);
int Subkey_Count(HKEY hRoot, const std::string& sPath);     // -1 when the key is missing
void Delete_Tree(HKEY hRoot, const std::string& sPath);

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
