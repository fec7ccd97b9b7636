#include "listfile.h"
// TODO(stub)
char szOpenPrefix[260];
char szRetryPrefix[260];
ListFile::ListFile() : pStream(nullptr), Status(), szName(), bOpen(false) {}
ListFile::~ListFile() {}
bool ListFile::Open(const char*, int) { return false; }
bool ListFile::Close() { return false; }
int ListFile::Read(void*, int) { return 0; }
int ListFile::Size() const { return -1; }
