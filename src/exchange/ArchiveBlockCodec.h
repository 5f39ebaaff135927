#pragma once

// Compresses and inflates the blocks of the archive container. Every block is one complete zlib
// stream (window 15 bits, memory level 8, default strategy) of at most one chunk, so each block
// can be decoded on its own.
class ArchiveBlockCodec
{
public:
    static constexpr int ChunkSize = 16384;

    // zlib levels of TBackupFile's CompressionLevel.
    static constexpr int LevelFastest = 1;
    static constexpr int LevelNone = 0;
    static constexpr int LevelDefault = -1;
    static constexpr int LevelMax = 9;

    // Compresses length (at most ChunkSize) bytes into out (ChunkSize bytes). Returns the
    // length of the complete stream, or 0 when it does not fit into out and the chunk is to be
    // stored unchanged. Throws BackupFileError(CompressionError) when zlib fails.
    static int compress(const char* chunk, int length, int level, char* out);

    // Inflates one compressed block into out (ChunkSize bytes) and returns the number of bytes
    // produced. Throws BackupFileError(CompressionError) when the block is not one complete zlib
    // stream or inflates to more than ChunkSize bytes.
    static int inflate(const char* block, int length, char* out);
};
