#include "kit/base/stdiofile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t kLargestBlock = 64 * 1024;
constexpr std::size_t kSmallestBlock = 512;
constexpr char kEndOfFileMark = 0x1A;

// Between tries the wait doubles from the first pause to the longest, so a
// holder that lets go at once costs little and a crowd of readers does not
// spin.
constexpr std::chrono::microseconds kFirstSharingPause{200};
constexpr std::chrono::microseconds kLongestSharingPause{20000};

// open() says ENOENT both for a missing file and for a missing folder on its
// path; Windows tells the two apart, and so do we, by the folder.
int MissingFileCause(const char* fileName) {
    const std::string path = fileName;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        return CFileException::fileNotFound;
    return CFileException::badPath;
}

// Takes the exclusive lock, waiting up to CStdioFile::kSharingWait while
// another process holds it. 0, or the errno of the last try.
int LockExclusive(int descriptor) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point giveUp = Clock::now() + CStdioFile::kSharingWait;
    std::chrono::microseconds pause = kFirstSharingPause;
    for (;;) {
        if (flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK)
            return error;
        const Clock::time_point now = Clock::now();
        if (now >= giveUp)
            return error;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, giveUp - now));
        pause = std::min(pause * 2, kLongestSharingPause);
    }
}

} // namespace

int CFileException::ErrnoToCause(int error) {
    switch (error) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EILSEQ:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
        return badSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return hardIO;
    case EWOULDBLOCK:
        return sharingViolation;
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
        return diskFull;
    default:
        return genericException;
    }
}

BOOL CStdioFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
    Close();
    const auto fail = [error](int cause, int osError) {
        if (error != nullptr) {
            error->m_cause = cause;
            error->m_lOsError = osError;
        }
        return FALSE;
    };
    constexpr UINT supported = shareExclusive | shareDenyNone | typeText | typeBinary;
    if ((openFlags & ~supported) != 0)
        return fail(CFileException::genericException, 0);
    if (fileName == nullptr || *fileName == '\0')
        return fail(CFileException::badPath, ENOENT);

    // O_NONBLOCK keeps a FIFO from stalling the open; it does nothing to a
    // regular file, the only kind that is read.
    const int descriptor = ::open(fileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        const int openError = errno;
        return fail(openError == ENOENT ? MissingFileCause(fileName)
                                        : CFileException::ErrnoToCause(openError),
                    openError);
    }
    const auto failClosing = [&](int cause, int osError) {
        ::close(descriptor);
        return fail(cause, osError);
    };
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return failClosing(CFileException::ErrnoToCause(errno), errno);
    // Linux opens a folder for reading; Windows refuses it.
    if (S_ISDIR(status.st_mode))
        return failClosing(CFileException::accessDenied, EISDIR);
    if (!S_ISREG(status.st_mode))
        return failClosing(CFileException::invalidFile, 0);

    // Windows keeps other processes from opening a file held without
    // sharing; here an exclusive lock stands for that, held until Close.
    if ((openFlags & shareExclusive) != 0) {
        if (const int lockError = LockExclusive(descriptor); lockError != 0)
            return failClosing(CFileException::ErrnoToCause(lockError), lockError);
    }

    m_descriptor = descriptor;
    m_text = (openFlags & typeBinary) == 0;
    const auto size = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0));
    m_capacity = std::clamp(size + 1, kSmallestBlock, kLargestBlock);
    m_buffer = std::make_unique<char[]>(m_capacity);
    return TRUE;
}

BOOL CStdioFile::OpenMemory(std::string_view bytes, UINT openFlags) {
    Close();
    constexpr UINT supported = shareExclusive | shareDenyNone | typeText | typeBinary;
    if ((openFlags & ~supported) != 0)
        return FALSE;
    m_fromMemory = true;
    m_memory = bytes;
    m_text = (openFlags & typeBinary) == 0;
    m_capacity = std::clamp(bytes.size() + 1, kSmallestBlock, kLargestBlock);
    m_buffer = std::make_unique<char[]>(m_capacity);
    return TRUE;
}

void CStdioFile::Close() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    m_descriptor = -1;
    m_fromMemory = false;
    m_memory = {};
    m_atEnd = false;
    m_heldCarriageReturn = false;
    m_readError = CFileException::none;
    m_readOsError = 0;
    m_buffer.reset();
    m_capacity = 0;
    m_begin = 0;
    m_end = 0;
}

std::string_view CStdioFile::Buffered() {
    if (m_begin == m_end)
        Fill();
    return {m_buffer.get() + m_begin, m_end - m_begin};
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    auto* out = static_cast<char*>(buffer);
    UINT total = 0;
    while (total < count) {
        const std::string_view available = Buffered();
        if (available.empty())
            break;
        const std::size_t step = std::min<std::size_t>(available.size(), count - total);
        std::memcpy(out + total, available.data(), step);
        Consume(step);
        total += static_cast<UINT>(step);
    }
    return total;
}

void CStdioFile::Fill() {
    m_begin = 0;
    m_end = 0;
    while (m_end == 0 && !m_atEnd && IsOpen()) {
        const std::size_t held = m_heldCarriageReturn ? 1 : 0;
        if (held != 0)
            m_buffer[0] = '\r';
        const std::ptrdiff_t got = ReadBlock(m_buffer.get() + held, m_capacity - held);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_readOsError = errno;
            m_readError = CFileException::ErrnoToCause(errno);
            m_atEnd = true;
            m_heldCarriageReturn = false;
            return;
        }
        m_heldCarriageReturn = false;
        const std::size_t length = held + static_cast<std::size_t>(got);
        if (got == 0)
            m_atEnd = true;
        m_end = m_text ? Translate(length, m_atEnd) : length;
    }
}

std::ptrdiff_t CStdioFile::ReadBlock(char* into, std::size_t count) {
    if (!m_fromMemory)
        return ::read(m_descriptor, into, count);
    const std::size_t step = std::min(count, m_memory.size());
    if (step > 0)
        std::memcpy(into, m_memory.data(), step);
    m_memory.remove_prefix(step);
    return static_cast<std::ptrdiff_t>(step);
}

// Text mode as the Windows C runtime reads it: CR LF becomes LF, a lone CR
// stays, and 0x1A ends the file.
std::size_t CStdioFile::Translate(std::size_t length, bool lastBlock) {
    char* data = m_buffer.get();
    if (const void* mark = std::memchr(data, kEndOfFileMark, length)) {
        length = static_cast<std::size_t>(static_cast<const char*>(mark) - data);
        m_atEnd = true;
        lastBlock = true;
    }
    std::size_t out = 0;
    std::size_t in = 0;
    while (in < length) {
        const void* found = std::memchr(data + in, '\r', length - in);
        const std::size_t carriageReturn =
            found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
                             : length;
        if (out != in)
            std::memmove(data + out, data + in, carriageReturn - in);
        out += carriageReturn - in;
        in = carriageReturn;
        if (in == length)
            break;
        if (in + 1 < length) {
            const bool pair = data[in + 1] == '\n';
            data[out++] = pair ? '\n' : '\r';
            in += pair ? 2 : 1;
        } else {
            // A CR that ends the block: whether it stays depends on the next byte.
            if (lastBlock)
                data[out++] = '\r';
            else
                m_heldCarriageReturn = true;
            ++in;
        }
    }
    return out;
}
