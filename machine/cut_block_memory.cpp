// The shared-memory run block.
#include "machine/cut_block_memory.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Keeps the encoded run block in a memory file that two processes map. Create makes and sizes the
// file and then goes through Attach, which checks the size and maps it; Store and Load encode into
// the mapping and decode out of it. Descriptor and mapping are set together, after every step has
// worked, and Close ends both.
CutBlockMemory::~CutBlockMemory() {
    Close();
}

bool CutBlockMemory::Create() {
    Close();
    int fd = memfd_create("j8cut-run-block", MFD_CLOEXEC);
    if (fd < 0) return false;
    // A new memory file has length zero; without this the size check in Attach would refuse it.
    if (ftruncate(fd, kCutSharedBlockSize) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return false;
    }
    return Attach(fd);
}

bool CutBlockMemory::Attach(int fd) {
    Close();
    struct stat st;
    // Attach owns fd from here on, so each failure closes it. A wrong size sets no errno of its
    // own, hence EINVAL.
    if (fstat(fd, &st) != 0 || st.st_size != static_cast<off_t>(kCutSharedBlockSize)) {
        close(fd);
        errno = EINVAL;
        return false;
    }
    void *p = mmap(nullptr, kCutSharedBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        int saved = errno;
        close(fd);
        errno = saved;
        return false;
    }
    fd_ = fd;
    bytes_ = static_cast<uint8_t *>(p);
    return true;
}

void CutBlockMemory::Close() {
    if (bytes_) munmap(bytes_, kCutSharedBlockSize);
    if (fd_ >= 0) close(fd_);
    bytes_ = nullptr;
    fd_ = -1;
}

void CutBlockMemory::Store(const CutSharedBlock &block) {
    if (!bytes_) return;
    CutSharedBlockBytes encoded = EncodeCutSharedBlock(block);
    std::memcpy(bytes_, encoded.data(), encoded.size());
}

RunBlockError CutBlockMemory::LoadError(CutSharedBlock &block) const {
    // Nothing mapped counts as a block of the wrong size, so Load gives false.
    if (!bytes_) return RunBlockError::WrongSize;
    // A private copy first: the other side may write while we decode.
    CutSharedBlockBytes copy;
    std::memcpy(copy.data(), bytes_, copy.size());
    return DecodeCutSharedBlock(copy.data(), copy.size(), block);
}

bool CutBlockMemory::Load(CutSharedBlock &block) const {
    return LoadError(block) == RunBlockError::None;
}
