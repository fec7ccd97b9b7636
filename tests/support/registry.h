// Registry helpers for tests and fixtures.
#ifndef TESTS_REGISTRY_H
#define TESTS_REGISTRY_H

#include <windows.h>

#include <string>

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

#endif
