// The chunk writer and reader that objects use for their own data in the host's scene file.
#pragma once

#include <cstdint>

enum class IOResult { Ok, Error, End };

class ChunkWriter {
 public:
  virtual ~ChunkWriter() = default;
  // Opens a chunk inside the open one; chunks nest and every BeginChunk is matched by an EndChunk.
  virtual void BeginChunk(uint16_t id) = 0;
  // Closes the innermost open chunk, writing its length.
  virtual void EndChunk() = 0;
  // Returns the result and the number of bytes written.
  virtual IOResult Write(const void* buffer, uint32_t count, uint32_t* written) = 0;
};

class ChunkReader {
 public:
  virtual ~ChunkReader() = default;
  // Opens the next chunk at the current level: Ok, or End when there is none.
  virtual IOResult OpenChunk() = 0;
  // The id of the chunk OpenChunk opened.
  virtual uint16_t CurChunkID() = 0;
  // Reads from the open chunk; Error (with the bytes actually read) when it holds fewer than asked.
  virtual IOResult Read(void* buffer, uint32_t count, uint32_t* read) = 0;
  // Leaves the open chunk; the next OpenChunk starts after it, whatever of it was not read.
  virtual void CloseChunk() = 0;
};
