// The run block in memory that the program and our external cut program both map: a
// shared-memory file of the block's 243 bytes. The program creates it and hands the external
// program its descriptor number; the external program maps the same descriptor. Both sides
// read and write the block through its encoding, never as a struct.
#pragma once

#include <cstdint>
#include <string>

#include "machine/run_block.h"

class CutBlockMemory {
public:
    CutBlockMemory() = default;
    ~CutBlockMemory();
    CutBlockMemory(const CutBlockMemory &) = delete;
    CutBlockMemory &operator=(const CutBlockMemory &) = delete;

    // A fresh shared-memory file. Its descriptor is closed on exec; the starter of the external
    // program lets exactly this descriptor through. False with errno set on failure.
    bool Create();
    // Maps a descriptor handed over by the program (the external program's side); takes it over.
    bool Attach(int fd);
    void Close();

    bool IsOpen() const { return bytes_ != nullptr; }
    int Fd() const { return fd_; }

    void Store(const CutSharedBlock &block);
    // False (block unchanged) when the bytes are no valid block.
    bool Load(CutSharedBlock &block) const;
    RunBlockError LoadError(CutSharedBlock &block) const;

private:
    int fd_ = -1;
    uint8_t *bytes_ = nullptr;
};
