// Which strategy the fast paths with several take, decided once a process.
// On x86-64 with GCC or Clang an AVX2 strategy is built beside the SSE2 and
// portable ones, and runs where the processor has AVX2 (with BMI1 and POPCNT) unless
// the environment variable ALTROVA_PLAIN_VECTORS is set (to any value): that
// keeps every path to its plain SSE2 or portable strategy, so that a run and
// its tests cover those on any machine.
//
// The AVX2 strategies are small enough that their 32-byte vectors stay in
// registers: GCC for 64-bit Windows does not align the stack for spilling
// them, so keep it that way (the Windows build's object code has no 32-byte
// stack access in them today).
//
// Where the compiler can build them, AVX-512 strategies (with VBMI2's byte
// compression) stand beside those; they run where the processor and the
// operating system support them, and ALTROVA_PLAIN_VECTORS turns them off too.
// They too keep their vectors in registers, and only in the first six, which
// the 64-bit Windows calling convention lets a function change without
// saving (the Windows build's object code has no stack access in them today).
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ALTROVA_AVX2_STRATEGIES 1
// The instruction sets an AVX2 strategy is compiled for.
#define ALTROVA_AVX2_TARGET __attribute__((target("avx2,bmi")))
#define ALTROVA_AVX512_STRATEGIES 1
// The instruction sets an AVX-512 strategy is compiled for.
#define ALTROVA_AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl,avx512vbmi2,bmi,bmi2,popcnt")))
#endif

// The processor can run the AVX2 strategies (false where none is built):
// it has AVX2, BMI1 and POPCNT, as every processor with AVX2 does.
bool ProcessorRunsAvx2();

// The AVX2 strategies are to run: the processor can and the environment
// does not ask for the plain ones. Read once, on the first call.
bool UseAvx2Strategies();

// The processor can run the AVX-512 strategies (false where none is built):
// it has AVX512F, AVX512BW, AVX512DQ, AVX512VL, AVX512VBMI2, BMI1, BMI2 and
// POPCNT (every processor with VBMI2 has the rest), and the operating system
// saves the opmask and ZMM registers.
bool ProcessorRunsAvx512();

// The AVX-512 strategies are to run: the processor can and the environment
// does not ask for the plain ones. Read once, on the first call.
bool UseAvx512Strategies();
