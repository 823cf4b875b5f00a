// Byte files by descriptor: -1 means no file. Paths are formats with values, formatted into pathBuffer;
// a path longer than 1023 characters is refused.
#pragma once

#include <cstdint>

namespace skelvane {

// Opens an existing file (not a folder) for reading; its length goes to length when given, the read
// position stays at the start.
int OpenBinaryRead(int64_t* length, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Creates the file, or empties an existing one, for writing.
int CreateBinaryWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The number of bytes moved, or -1 without a file (or for a negative count).
int ReadBytes(int descriptor, void* buffer, int count);
int WriteBytes(int descriptor, const void* buffer, int count);
// Closes the file unless descriptor is -1, and sets it to -1. False when the close reported an error
// (written data may not have reached the file).
bool CloseBinary(int& descriptor);
// The length found by seeking to the end and back; 0 without a file or when the seek fails.
int64_t BinaryFileLength(int descriptor);

}  // namespace skelvane
