#include "exchange/ArchiveBlockCodec.h"

#include "exchange/BackupFileError.h"

#include <zlib.h>

namespace {
constexpr int WindowBits = 15;
constexpr int MemoryLevel = 8;
} // namespace

int ArchiveBlockCodec::compress(const char* chunk, int length, int level, char* out)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, WindowBits, MemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw BackupFileError(BackupFileError::CompressionError);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk));
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = ChunkSize;
    const int result = deflate(&stream, Z_FINISH);
    const int produced = int(stream.total_out);
    deflateEnd(&stream);
    if (result == Z_STREAM_END)
        return produced;
    // The buffer filled before the stream ended: the chunk does not compress.
    if ((result == Z_OK || result == Z_BUF_ERROR) && stream.avail_out == 0)
        return 0;
    throw BackupFileError(BackupFileError::CompressionError);
}

int ArchiveBlockCodec::inflate(const char* block, int length, char* out)
{
    z_stream stream{};
    if (inflateInit2(&stream, WindowBits) != Z_OK)
        throw BackupFileError(BackupFileError::CompressionError);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block));
    stream.avail_in = uInt(length);
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = ChunkSize;
    const int result = ::inflate(&stream, Z_FINISH);
    const int produced = int(stream.total_out);
    const bool wholeBlockUsed = stream.avail_in == 0;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || !wholeBlockUsed)
        throw BackupFileError(BackupFileError::CompressionError);
    return produced;
}
