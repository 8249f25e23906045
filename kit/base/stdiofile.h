#pragma once

// A read-only file stream in the manner of the Windows class library's
// CStdioFile: it opens an existing file (never creates one), reads it in text
// mode and closes it when the object goes. Failures to open are reported as a
// CFileException cause number.
//
// Windows refuses an exclusive open while another process holds the file; a
// reader that looked at it a moment earlier is a common and passing cause, so
// Open waits up to kSharingWait for such a holder to let go before it gives
// up with sharingViolation.

#include "kit/base/wintypes.h"

#include <chrono>
#include <memory>
#include <string_view>

class CFileException {
public:
    // The cause numbers of the Windows class library's file exception.
    enum Cause : int {
        none = 0,
        genericException = 1,
        fileNotFound = 2,
        badPath = 3,
        tooManyOpenFiles = 4,
        accessDenied = 5,
        invalidFile = 6,
        removeCurrentDir = 7,
        directoryFull = 8,
        badSeek = 9,
        hardIO = 10,
        sharingViolation = 11,
        lockViolation = 12,
        diskFull = 13,
        endOfFile = 14,
    };

    int m_cause = none;
    int m_lOsError = 0; // the errno behind the cause, 0 when there is none

    // The cause for an errno of a failed open or read. ENOENT maps to
    // fileNotFound; Open tells a missing folder (badPath) from it.
    static int ErrnoToCause(int error);
};

class CStdioFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        shareExclusive = 0x0010, // no other process may hold the file while it is open
        shareDenyNone = 0x0040,
        typeText = 0x4000, // the default: CR LF reads as LF, 0x1A ends the file
        typeBinary = 0x8000,
    };

    // How long an exclusive open waits for another process to let go.
    static constexpr std::chrono::milliseconds kSharingWait{1000};

    CStdioFile() = default;
    ~CStdioFile() { Close(); }
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

    // Opens an existing file for reading. Only modeRead is offered: any write
    // or create flag fails with genericException.
    BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // Reads `bytes` as a file holding them reads, in the mode the flags
    // give, without the file system. The bytes must outlive the stream.
    BOOL OpenMemory(std::string_view bytes, UINT openFlags);
    void Close();
    bool IsOpen() const { return m_descriptor >= 0 || m_fromMemory; }

    // Up to `count` characters as text mode reads them; 0 at the end of the file.
    UINT Read(void* buffer, UINT count);

    // For the formatted readers: the characters read ahead and not yet taken,
    // refilled from the file when none are left; empty at the end of the file.
    std::string_view Buffered();
    void Consume(std::size_t count) { m_begin += count; }

    // The cause of a read that failed; the stream then reads as ended.
    int ReadError() const { return m_readError; }
    int ReadOsError() const { return m_readOsError; }

private:
    void Fill();
    std::ptrdiff_t ReadBlock(char* into, std::size_t count);
    std::size_t Translate(std::size_t length, bool lastBlock);

    int m_descriptor = -1;
    bool m_text = true;
    bool m_atEnd = false;
    bool m_heldCarriageReturn = false; // a CR at the end of a block, waiting for its next byte
    int m_readError = CFileException::none;
    int m_readOsError = 0;
    bool m_fromMemory = false;
    std::string_view m_memory; // what is left of the bytes of OpenMemory
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
};
