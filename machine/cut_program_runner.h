// What hands the written cut program and run block to the external cut program: the link to the
// external program in the running program (ExternalCutProgramRunner, machine/cut_link.h), the cut
// run's stand-in in the run's own tests.
#pragma once

class CutProgramRunner {
public:
    virtual ~CutProgramRunner() = default;
    virtual void RunCutProgram() = 0;
};
