/*
 * Compresses and inflates each block as a standalone zlib stream. One deflate and one inflate
 * state are created lazily on first use, reset before each later block, and ended in the
 * destructor only if they were created.
 */
#include "exchange/ArchiveBlockCodec.h"

#include "exchange/BackupFileError.h"

namespace {
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;

[[noreturn]] void compressionError()
{
    throw BackupFileError(BackupFileError::CompressionError);
}
} // namespace

ArchiveBlockCodec::~ArchiveBlockCodec()
{
    if (m_deflateReady)
        deflateEnd(&m_deflate);
    if (m_inflateReady)
        inflateEnd(&m_inflate);
}

int ArchiveBlockCodec::compress(const char* chunk, int length, char* out)
{
    if (!m_deflateReady) {
        // The first call initialises the state, and later calls reset it, which also sets
        // total_out back to zero.
        if (deflateInit2(&m_deflate, m_level, Z_DEFLATED, WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
            compressionError();
        m_deflateReady = true;
    } else if (deflateReset(&m_deflate) != Z_OK) {
        compressionError();
    }
    m_deflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk));
    m_deflate.avail_in = uInt(length);
    m_deflate.next_out = reinterpret_cast<Bytef*>(out);
    // Output is limited to one chunk, so a chunk that would grow when compressed runs out of room
    // instead.
    m_deflate.avail_out = ChunkSize;
    // A single Z_FINISH call must produce the whole stream within the output buffer.
    const int result = deflate(&m_deflate, Z_FINISH);
    if (result == Z_STREAM_END)
        return int(m_deflate.total_out);
    // The buffer filled before the stream ended: the chunk does not compress.
    if ((result == Z_OK || result == Z_BUF_ERROR) && m_deflate.avail_out == 0)
        return 0;
    // Any other result, such as a stream error, is a zlib failure rather than a chunk that does
    // not compress.
    compressionError();
}

int ArchiveBlockCodec::inflate(const char* block, int length, char* out)
{
    if (!m_inflateReady) {
        if (inflateInit2(&m_inflate, WindowBits) != Z_OK)
            compressionError();
        m_inflateReady = true;
    } else if (inflateReset(&m_inflate) != Z_OK) {
        compressionError();
    }
    m_inflate.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block));
    m_inflate.avail_in = uInt(length);
    m_inflate.next_out = reinterpret_cast<Bytef*>(out);
    m_inflate.avail_out = ChunkSize;
    // The global qualifier is needed because the member function named inflate hides zlib's
    // function.
    const int result = ::inflate(&m_inflate, Z_FINISH);
    // The block must be exactly one stream: ended, and nothing left over.
    if (result != Z_STREAM_END || m_inflate.avail_in != 0)
        compressionError();
    // After the reset, total_out counts only this block, which is at most ChunkSize bytes.
    return int(m_inflate.total_out);
}
