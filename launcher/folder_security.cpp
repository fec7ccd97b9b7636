/*
 * Builds the security attributes for a new folder once, in the constructor: the SIDs go into an
 * access list, the list into a descriptor, the descriptor into the attributes. These point at one
 * another inside the object, so it must outlive the call that makes the folder. Off NT nothing is
 * built, and the object is ready with null attributes.
 */
#include "folder_security.h"

#include <string.h>

#include "winversion.h"

namespace {

const DWORD INHERITED = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
const DWORD READ_AND_RUN = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;

// AddAccessAllowedAceEx is missing from NT 4: the entry is added plain and
// its inheritance set in its header.
bool Allow(PACL pAcl, DWORD dwAccess, PSID pSid)
{
    if (!AddAccessAllowedAce(pAcl, ACL_REVISION, dwAccess, pSid))
        return false;
    // AddAccessAllowedAce appends, so the new entry is the last one: after the second call
    // AceCount is 2 and the entry's index is 1.
    ACL_SIZE_INFORMATION size;
    void* pAce = nullptr;
    if (!GetAclInformation(pAcl, &size, sizeof(size), AclSizeInformation) || size.AceCount == 0
        || !GetAce(pAcl, size.AceCount - 1, &pAce))
        return false;
    static_cast<ACE_HEADER*>(pAce)->AceFlags = static_cast<BYTE>(INHERITED);
    return true;
}

// Windows 2000 and later merge what the folder above passes on into a new
// folder's list unless the list is marked protected; NT 4 neither merges
// nor knows the call.
void Protect_From_Parent(SECURITY_DESCRIPTOR* pDescriptor)
{
    typedef BOOL(WINAPI * SetControlProc)(PSECURITY_DESCRIPTOR, SECURITY_DESCRIPTOR_CONTROL,
                                          SECURITY_DESCRIPTOR_CONTROL);
    HMODULE hAdvapi = GetModuleHandleA("advapi32.dll");
    SetControlProc pSetControl = hAdvapi ? reinterpret_cast<SetControlProc>(reinterpret_cast<void*>(
                                               GetProcAddress(hAdvapi, "SetSecurityDescriptorControl")))
                                         : nullptr;
    // The second argument picks the control bit to change and the third gives its value; the other
    // bits stay as they are.
    if (pSetControl)
        pSetControl(pDescriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
}

} // namespace

FolderSecurity::FolderSecurity()
    : pAdministrators(nullptr), pSystem(nullptr), bReady(false), bDescriptor(false)
{
    memset(&attributes, 0, sizeof(attributes));
    if (!TheWindowsVersion.bWinNT)
    {
        bReady = true;
        return;
    }
    bReady = Build();
    bDescriptor = bReady;
}

// A build that stopped halfway leaves null for each SID it did not allocate, so only allocated
// ones are freed.
FolderSecurity::~FolderSecurity()
{
    if (pAdministrators)
        FreeSid(pAdministrators);
    if (pSystem)
        FreeSid(pSystem);
}

bool FolderSecurity::Build()
{
    SID_IDENTIFIER_AUTHORITY ntAuthority = { SECURITY_NT_AUTHORITY };
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                  0, 0, 0, &pAdministrators))
    {
        pAdministrators = nullptr;
        return false;
    }
    if (!AllocateAndInitializeSid(&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &pSystem))
    {
        pSystem = nullptr;
        return false;
    }

    HANDLE hToken;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &hToken))
        return false;
    DWORD cbUser = 0;
    BOOL bUser = GetTokenInformation(hToken, TokenUser, userBuffer, sizeof(userBuffer), &cbUser);
    CloseHandle(hToken);
    if (!bUser)
        return false;
    // This SID lies inside userBuffer and goes with the object, so unlike the other two it gets no
    // FreeSid.
    PSID pUser = reinterpret_cast<TOKEN_USER*>(userBuffer)->User.Sid;

    PACL pAcl = reinterpret_cast<PACL>(aclBuffer);
    // Rights from matching entries add up: a user whose token has Administrators enabled still
    // gets full access, despite the narrower third entry.
    if (!InitializeAcl(pAcl, sizeof(aclBuffer), ACL_REVISION) || !Allow(pAcl, FILE_ALL_ACCESS, pAdministrators)
        || !Allow(pAcl, FILE_ALL_ACCESS, pSystem) || !Allow(pAcl, READ_AND_RUN, pUser))
        return false;
    // The descriptor keeps a pointer to the list, not a copy, which is why the list is a member
    // buffer rather than a local one.
    if (!InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)
        || !SetSecurityDescriptorDacl(&descriptor, TRUE, pAcl, FALSE))
        return false;
    Protect_From_Parent(&descriptor);

    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;
    return true;
}
