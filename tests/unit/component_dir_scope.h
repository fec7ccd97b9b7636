// The uninstaller's component directory, set for one test and put back.
#ifndef TESTS_COMPONENT_DIR_SCOPE_H
#define TESTS_COMPONENT_DIR_SCOPE_H

#include <string.h>

#include <string>

#include "regfncs.h"

class ComponentDirScope
{
public:
    // sDir as DestinationDir, removed as a tree unless bShared.
    explicit ComponentDirScope(const std::string& sDir, bool bShared = false)
        : sPrevious(DestinationDir), bPreviousShared(DestinationShared)
    {
        Set(sDir.c_str(), bShared);
    }
    ~ComponentDirScope() { Set(sPrevious.c_str(), bPreviousShared); }

private:
    static void Set(const char* szDir, bool bShared)
    {
        memset(DestinationDir, 0, sizeof(DestinationDir));
        strncpy(DestinationDir, szDir, sizeof(DestinationDir) - 1);
        DestinationShared = bShared;
    }

    std::string sPrevious;
    bool bPreviousShared;
};

#endif
