// ConfirmDialog as its template lays it out under the prefix's dialog font,
// and what a seen ConfirmDialog must show under any font: nothing overlaps,
// every text is whole, the picture stays in its frame, and an empty
// paragraph gives its room to the one above exactly when that one's text
// needs it.
#ifndef TESTS_DIALOG_LAYOUT_H
#define TESTS_DIALOG_LAYOUT_H

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialogs.h"

class TemplateLayout
{
public:
    // Made, hidden and without a procedure of the uninstaller's, from the
    // ConfirmDialog template in this program's own resources.
    TemplateLayout();

    bool Made() const { return bMade; }
    // Where the template puts a control, in client coordinates (the picture
    // at the size of its bitmap).
    RECT Control(int nId) const;
    // The picture's frame in the template, in pixels.
    RECT Picture_Frame() const { return rcFrame; }
    // The height that sText takes in the dialog's font, in lines of nWidth pixels.
    int Text_Height(const std::string& sText, int nWidth) const;
    // The empty paragraphs that a paragraph above takes, given every
    // paragraph's text by control id.
    std::set<int> Taken_Controls(const std::map<int, std::string>& texts) const;

private:
    bool bMade = false;
    std::map<int, RECT> controls;
    RECT rcFrame = {};
    LOGFONTA lfFont = {};
};

// The client area of a seen dialog on the screen.
RECT Client_On_Screen(const SeenDialog& dialog);

// What is wrong with a seen ConfirmDialog's layout, one text each.
std::vector<std::string> Layout_Faults(const SeenDialog& dialog, const TemplateLayout& layout);

#endif
