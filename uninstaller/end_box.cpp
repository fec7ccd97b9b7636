#include "end_box.h"

#include "msgbox.h"
#include "paths.h"
#include "regfncs.h"
#include "resource_ids.h"
#include "text.h"
#include "trace.h"

namespace {

const char TRACE_SOURCE[] = "uninst";

// The full path of szFolder, as the user finds it: a drive given as "C:"
// is its root, never the drive's current directory. szFolder itself when
// that cannot be had whole.
void Folder_For_User(const char* szFolder, char (&szShown)[PATH_SIZE])
{
    char szAsked[PATH_SIZE];
    bool bDrive = Levels_Below_Root(szFolder) == 0 && Is_Absolute_Path(szFolder);
    if (!Copy_Text(szAsked, sizeof(szAsked), szFolder) || (bDrive && !Ends_With_Backslash(szAsked)
                                                           && !Append_Text(szAsked, sizeof(szAsked), "\\")))
    {
        Copy_Text(szShown, sizeof(szShown), szFolder);
        return;
    }
    DWORD nLength = GetFullPathNameA(szAsked, sizeof(szShown), szShown, nullptr);
    if (nLength == 0 || nLength >= sizeof(szShown))
        Copy_Text(szShown, sizeof(szShown), szFolder);
}

} // namespace

bool Component_Directory_Left(bool bListedGone)
{
    if (DestinationDir[0] == '\0')
        return false;
    // Asked by its attributes: a listing does not find every folder that is
    // there (Sysnative, seen from a 32-bit program).
    return DestinationShared ? !bListedGone : GetFileAttributesA(DestinationDir) != INVALID_FILE_ATTRIBUTES;
}

bool End_Box_Text(HINSTANCE hInstance, const char* szComponentLeft, const char* szLinkLeft, char* szText,
                  size_t cchText)
{
    char szName[TEXT_SIZE];
    char szFormat[TEXT_SIZE];
    const char* szLeft = szComponentLeft && szComponentLeft[0] != '\0' ? szComponentLeft
                       : szLinkLeft && szLinkLeft[0] != '\0'          ? szLinkLeft
                                                                      : nullptr;
    if (Load_Text(hInstance, IDS_COMPONENT_NAME, szName) == 0
        || Load_Text(hInstance, szLeft ? IDS_NOT_ALL_REMOVED : IDS_UNINSTALLED, szFormat) == 0)
        return false;
    if (!szLeft)
        return Format_Text(szText, cchText, szFormat, szName);
    TRACE("%s is still there", szLeft);
    char szFolder[PATH_SIZE];
    Folder_For_User(szLeft, szFolder);
    return Format_Text(szText, cchText, szFormat, szName, szFolder);
}

void Show_End_Box(HINSTANCE hInstance, const char* szComponentLeft, const char* szLinkLeft)
{
    char szCaption[TEXT_SIZE];
    char szText[NOT_FOUND_TEXT_SIZE];      // room for the name and a whole path
    Load_Text(hInstance, IDS_UNINST_CAPTION, szCaption);
    if (!End_Box_Text(hInstance, szComponentLeft, szLinkLeft, szText, sizeof(szText)))
        szText[0] = '\0';
    MessageBoxA(nullptr, szText, szCaption, MB_OK);
}
