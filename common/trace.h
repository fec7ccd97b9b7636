// The trace hook. The shipped build writes nothing; a build configured with
// -DSWEEPNET_TRACE=ON sends each line to OutputDebugStringA, which Wine
// shows with WINEDEBUG=+debugstr.
#ifndef SWEEPNET_TRACE_H
#define SWEEPNET_TRACE_H

void Debug_Trace(int nLine, const char* szFile, const char* szFormat, ...)
    __attribute__((format(printf, 3, 4)));

// A trace line with the calling line and the calling file's source tag,
// which each file that traces names as TRACE_SOURCE.
#define TRACE(...) Debug_Trace(__LINE__, TRACE_SOURCE, __VA_ARGS__)

#endif
