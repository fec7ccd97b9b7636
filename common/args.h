// The command-line argument table: slot 0 holds the program's own path as
// the system reports it, the further slots the tokens of the full command
// line (the program path as typed comes first).
#ifndef SWEEPNET_ARGS_H
#define SWEEPNET_ARGS_H

#include <windows.h>

class ArgumentTable
{
public:
    enum
    {
        SLOT_COUNT = 10,
        SLOT_SIZE = 80
    };

    // Slot 0 from the system's path of the module hInstance.
    ArgumentTable(HINSTANCE hInstance, const char* szCommandLine);
    // Slot 0 left empty: the command line's tokens alone.
    explicit ArgumentTable(const char* szCommandLine);
    ~ArgumentTable();

    // No range check: callers pass 0 to Get_Count() - 1.
    const char* Get_Argument(int nIndex) const { return szArgs[nIndex]; }
    int Get_Count() const { return nCount; }

private:
    void Set_Module_Path(HINSTANCE hInstance);
    void Split_Command_Line(const char* szCommandLine);

    int nCount;
    char szArgs[SLOT_COUNT][SLOT_SIZE];
};

// The program's one table, built in WinMain and freed by it.
extern ArgumentTable* ArgumentTablePtr;

#endif
