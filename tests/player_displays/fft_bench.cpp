// Figures, not a test: one real FFT of the analyser's size with kissfft and with FFTW
// (single precision, as the analyser needs), in microseconds per transform, and the cost
// of making each plan.

#include <fftw3.h>
#include <kissfft/kiss_fftr.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point from) {
  return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

// The mean over `calls` runs, with the loop's own small cost included. Taking the callable as a
// template parameter lets the compiler inline it.
template <typename F>
double perCall(int calls, F&& f) {
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) f();
  return microseconds(start) / calls;
}

}  // namespace

int main() {
  constexpr int kCalls = 20000;
  for (int n : {1024, 2048, 4096}) {
    std::vector<float> in(n);
    for (int i = 0; i < n; ++i) in[i] = std::sin(i * 0.05f) + 0.3f * std::sin(i * 0.7f);
    // Each run adds one output value to this volatile, so the compiler cannot drop the transforms
    // as unused.
    volatile float sink = 0;

    auto start = Clock::now();
    kiss_fftr_cfg kiss = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    const double kissPlan = microseconds(start);
    // A real input of n values has n / 2 + 1 distinct bins: 513 for 1024.
    std::vector<kiss_fft_cpx> kissOut(n / 2 + 1);
    const double kissRun = perCall(kCalls, [&] {
      kiss_fftr(kiss, in.data(), kissOut.data());
      sink = sink + kissOut[3].r;
    });
    kiss_fftr_free(kiss);

    float* fin = fftwf_alloc_real(n);
    fftwf_complex* fout = fftwf_alloc_complex(n / 2 + 1);
    // The estimate goes first: FFTW remembers what measuring finds and could reuse it for a later
    // plan of the same size.
    for (int mode : {FFTW_ESTIMATE, FFTW_MEASURE}) {
      start = Clock::now();
      fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, fin, fout, mode);
      const double fftwPlan = microseconds(start);
      // Filled only after planning, because FFTW_MEASURE overwrites both arrays. The transform
      // itself leaves this input intact, so every call works on the same data.
      for (int i = 0; i < n; ++i) fin[i] = in[i];
      const double fftwRun = perCall(kCalls, [&] {
        fftwf_execute(plan);
        sink = sink + fout[3][0];
      });
      fftwf_destroy_plan(plan);
      std::printf("n=%d  kissfft %.2f us (plan %.0f us)  fftw %s %.2f us (plan %.0f us)\n", n,
                  kissRun, kissPlan, mode == FFTW_ESTIMATE ? "estimate" : "measure ", fftwRun,
                  fftwPlan);
    }
    fftwf_free(fin);
    fftwf_free(fout);
  }
  return 0;
}
