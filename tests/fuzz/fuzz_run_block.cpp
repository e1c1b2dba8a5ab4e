// Fuzz target for the readers of the external cut program's inputs: the cut program "cut.dat"
// and the 243-byte run block. Whatever they accept must survive a write and a second read
// unchanged.
#include <cstdlib>

#include "machine/cut_record.h"
#include "machine/run_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const CutProgramReadResult program = ReadCutProgram(data, size);
    for (const CutRecord &record : program.records) {
        const CutRecordBytes bytes = EncodeCutRecord(record);
        if (EncodeCutRecord(DecodeCutRecord(bytes.data())) != bytes) std::abort();
    }

    CutSharedBlock block;
    if (DecodeCutSharedBlock(data, size, block) == RunBlockError::None) {
        const CutSharedBlockBytes bytes = EncodeCutSharedBlock(block);
        CutSharedBlock again;
        if (DecodeCutSharedBlock(bytes.data(), bytes.size(), again) != RunBlockError::None)
            std::abort();
        if (EncodeCutSharedBlock(again) != bytes) std::abort();
    }
    return 0;
}
