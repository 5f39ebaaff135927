#pragma once

#include <zlib.h>

// Compresses and inflates the blocks of the archive container. Every block is one complete zlib
// stream (window 15 bits, memory level 8, default strategy) of at most one chunk, so each block
// can be decoded on its own. The zlib state is reset for every block rather than allocated
// anew: the streams are the same, without the cost of mapping fresh memory 12,800 times per
// 200 MB.
class ArchiveBlockCodec
{
public:
    static constexpr int ChunkSize = 16384;

    // zlib levels of TBackupFile's CompressionLevel.
    static constexpr int LevelFastest = 1;
    static constexpr int LevelNone = 0;
    static constexpr int LevelDefault = -1;
    static constexpr int LevelMax = 9;

    explicit ArchiveBlockCodec(int level = LevelFastest) : m_level(level) {}
    ~ArchiveBlockCodec();
    ArchiveBlockCodec(const ArchiveBlockCodec&) = delete;
    ArchiveBlockCodec& operator=(const ArchiveBlockCodec&) = delete;

    // Compresses length (at most ChunkSize) bytes into out (ChunkSize bytes). Returns the
    // length of the complete stream, or 0 when it does not fit into out and the chunk is to be
    // stored unchanged. Throws BackupFileError(CompressionError) when zlib fails.
    int compress(const char* chunk, int length, char* out);

    // Inflates one compressed block into out (ChunkSize bytes) and returns the number of bytes
    // produced. Throws BackupFileError(CompressionError) when the block is not one complete zlib
    // stream or inflates to more than ChunkSize bytes.
    int inflate(const char* block, int length, char* out);

private:
    int m_level;
    z_stream m_deflate{};
    z_stream m_inflate{};
    bool m_deflateReady = false;
    bool m_inflateReady = false;
};
