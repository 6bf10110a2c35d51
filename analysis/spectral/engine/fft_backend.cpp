#include "analysis/spectral/engine/fft_backend.h"

#include <fftw3.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <utility>

#include "analysis/spectral/engine/aligned_buffer.h"

namespace engine::fft {
namespace {

enum class Kind { RealForward, RealForwardInPlace, RealInverse, ComplexForward, DctII, DctIII };

// Transforms from this length on run on kThreads threads. FFTW splits a plan's work into fixed parts, so the
// results do not depend on timing: bit for bit the same from run to run. The plan, and so the last bits of the
// results, depends on the thread count; it is a constant (not the machine's number of cores) so that every
// machine plans alike. Shorter transforms would gain nothing from threads.
constexpr std::int64_t kThreadedLength = std::int64_t{1} << 18;
constexpr int kThreads = 2;

struct PlanCache {
    PlanCache() { threads = fftw_init_threads() != 0; }

    std::mutex mutex;
    bool threads = false;  // FFTW's threads are usable
    std::map<std::pair<Kind, std::int64_t>, fftw_plan> plans;
    std::atomic<std::uint64_t> created{0};
    std::atomic<std::uint64_t> executed{0};

    ~PlanCache() {
        for (auto& [key, plan] : plans) fftw_destroy_plan(plan);
    }
};

PlanCache& Cache() {
    static PlanCache cache;
    return cache;
}

bool Aligned(const double* p) { return reinterpret_cast<std::uintptr_t>(p) % AlignedBuffer::kAlignment == 0; }

// Makes the plan for (kind, n) on aligned arrays of the sizes the kind needs. FFTW_ESTIMATE does not touch the
// arrays, so they need no contents; every later execution runs on other 64-byte aligned arrays through the
// new-array interface. The planner is not thread-safe, hence the lock.
fftw_plan MakePlan(Kind kind, int n, bool threads) {
    if (threads) fftw_plan_with_nthreads(n >= kThreadedLength ? kThreads : 1);
    AlignedBuffer a;
    AlignedBuffer b;
    AlignedBuffer c;
    AlignedBuffer d;
    const unsigned flags = FFTW_ESTIMATE;
    switch (kind) {
        case Kind::RealForward:
            a.Allocate(n);
            b.Allocate(2 * (n / 2 + 1));
            return fftw_plan_dft_r2c_1d(n, a.data(), reinterpret_cast<fftw_complex*>(b.data()),
                                        flags | FFTW_PRESERVE_INPUT);
        case Kind::RealForwardInPlace:
            a.Allocate(2 * (n / 2 + 1));
            return fftw_plan_dft_r2c_1d(n, a.data(), reinterpret_cast<fftw_complex*>(a.data()), flags);
        case Kind::RealInverse:
            a.Allocate(2 * (n / 2 + 1));
            b.Allocate(n);
            return fftw_plan_dft_c2r_1d(n, reinterpret_cast<fftw_complex*>(a.data()), b.data(),
                                        flags | FFTW_DESTROY_INPUT);
        case Kind::ComplexForward: {
            a.Allocate(n);
            b.Allocate(n);
            c.Allocate(n);
            d.Allocate(n);
            fftw_iodim dim{n, 1, 1};
            // Split arrays; the inverse runs the same plan with real and imaginary parts swapped.
            return fftw_plan_guru_split_dft(1, &dim, 0, nullptr, a.data(), b.data(), c.data(), d.data(), flags);
        }
        case Kind::DctII:
        case Kind::DctIII:
            a.Allocate(n);
            b.Allocate(n);
            return fftw_plan_r2r_1d(n, a.data(), b.data(), kind == Kind::DctII ? FFTW_REDFT10 : FFTW_REDFT01, flags);
    }
    return nullptr;
}

Status GetPlan(Kind kind, std::int64_t n, fftw_plan& plan) {
    if (n < 1 || n > INT_MAX / 2) return Status::BadLength;
    PlanCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    auto it = cache.plans.find({kind, n});
    if (it != cache.plans.end()) {
        plan = it->second;
        return Status::Ok;
    }
    try {
        plan = MakePlan(kind, static_cast<int>(n), cache.threads);
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
    if (plan == nullptr) return Status::NoPlan;
    cache.plans.emplace(std::pair{kind, n}, plan);
    cache.created.fetch_add(1, std::memory_order_relaxed);
    return Status::Ok;
}

// An aligned array of `count` doubles that is `p` itself when usable, else scratch space (copied from `p` when
// `copy_in`). `Commit` copies scratch back to `p` for outputs.
class Operand {
public:
    Operand(const double* p, std::int64_t count, bool copy_in, bool force_copy = false)
        : original_(const_cast<double*>(p)), count_(count) {
        if (!force_copy && Aligned(p)) {
            ptr_ = original_;
            return;
        }
        scratch_.Allocate(count);
        ptr_ = scratch_.data();
        if (copy_in) std::memcpy(ptr_, p, static_cast<std::size_t>(count) * sizeof(double));
    }
    double* get() const { return ptr_; }
    void Commit() {
        if (ptr_ != original_) std::memcpy(original_, ptr_, static_cast<std::size_t>(count_) * sizeof(double));
    }

private:
    double* original_;
    double* ptr_ = nullptr;
    std::int64_t count_;
    AlignedBuffer scratch_;
};

bool Overlaps(const double* a, std::int64_t na, const double* b, std::int64_t nb) {
    auto pa = reinterpret_cast<std::uintptr_t>(a);
    auto pb = reinterpret_cast<std::uintptr_t>(b);
    return pa < pb + static_cast<std::uintptr_t>(nb) * sizeof(double) &&
           pb < pa + static_cast<std::uintptr_t>(na) * sizeof(double);
}

void CountRun() { Cache().executed.fetch_add(1, std::memory_order_relaxed); }

Status ComplexRun(std::int64_t n, const double* re, const double* im, double* out_re, double* out_im, bool inverse) {
    fftw_plan plan = nullptr;
    if (Status s = GetPlan(Kind::ComplexForward, n, plan); s != Status::Ok) return s;
    try {
        const bool alias = Overlaps(re, n, out_re, n) || Overlaps(re, n, out_im, n) || Overlaps(im, n, out_re, n) ||
                           Overlaps(im, n, out_im, n);
        Operand ir(re, n, true, alias);
        Operand ii(im, n, true, alias);
        Operand orr(out_re, n, false);
        Operand oi(out_im, n, false);
        // The inverse of a split-array transform is the forward one with real and imaginary parts swapped.
        if (inverse)
            fftw_execute_split_dft(plan, ii.get(), ir.get(), oi.get(), orr.get());
        else
            fftw_execute_split_dft(plan, ir.get(), ii.get(), orr.get(), oi.get());
        orr.Commit();
        oi.Commit();
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
    CountRun();
    return Status::Ok;
}

Status R2R(Kind kind, std::int64_t n, const double* in, double* out) {
    fftw_plan plan = nullptr;
    if (Status s = GetPlan(kind, n, plan); s != Status::Ok) return s;
    try {
        Operand i(in, n, true, Overlaps(in, n, out, n));
        Operand o(out, n, false);
        fftw_execute_r2r(plan, i.get(), o.get());
        o.Commit();
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
    CountRun();
    return Status::Ok;
}

}  // namespace

const char* StatusText(Status status) {
    switch (status) {
        case Status::Ok:
            return "No error";
        case Status::BadLength:
            return "Transform length out of range";
        case Status::NoPlan:
            return "Transform plan could not be made";
        case Status::NoMemory:
            return "Out of memory";
    }
    return "Unknown status";
}

Status RealForward(std::int64_t n, const double* in, double* out) {
    fftw_plan plan = nullptr;
    if (Status s = GetPlan(Kind::RealForward, n, plan); s != Status::Ok) return s;
    const std::int64_t m = 2 * (n / 2 + 1);
    try {
        Operand i(in, n, true, Overlaps(in, n, out, m));
        Operand o(out, m, false);
        fftw_execute_dft_r2c(plan, i.get(), reinterpret_cast<fftw_complex*>(o.get()));
        o.Commit();
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
    CountRun();
    return Status::Ok;
}

Status RealForwardInPlace(std::int64_t n, double* data) {
    fftw_plan plan = nullptr;
    if (Status s = GetPlan(Kind::RealForwardInPlace, n, plan); s != Status::Ok) return s;
    const std::int64_t m = 2 * (n / 2 + 1);
    try {
        Operand io(data, m, true);
        fftw_execute_dft_r2c(plan, io.get(), reinterpret_cast<fftw_complex*>(io.get()));
        io.Commit();
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
    CountRun();
    return Status::Ok;
}

Status RealInverse(std::int64_t n, const double* packed, double* out) {
    fftw_plan plan = nullptr;
    if (Status s = GetPlan(Kind::RealInverse, n, plan); s != Status::Ok) return s;
    const std::int64_t m = 2 * (n / 2 + 1);
    try {
        // c2r overwrites its input: always work on a copy so the caller's spectrum stays as it was.
        Operand i(packed, m, true, true);
        Operand o(out, n, false);
        fftw_execute_dft_c2r(plan, reinterpret_cast<fftw_complex*>(i.get()), o.get());
        o.Commit();
    } catch (const std::bad_alloc&) {
        return Status::NoMemory;
    }
    CountRun();
    return Status::Ok;
}

Status ComplexForward(std::int64_t n, const double* re, const double* im, double* out_re, double* out_im) {
    return ComplexRun(n, re, im, out_re, out_im, false);
}

Status ComplexInverse(std::int64_t n, const double* re, const double* im, double* out_re, double* out_im) {
    return ComplexRun(n, re, im, out_re, out_im, true);
}

Status DctII(std::int64_t n, const double* in, double* out) { return R2R(Kind::DctII, n, in, out); }
Status DctIII(std::int64_t n, const double* in, double* out) { return R2R(Kind::DctIII, n, in, out); }

Counters GetCounters() {
    PlanCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    Counters c;
    c.plans_created = cache.created.load();
    c.transforms_run = cache.executed.load();
    c.plans_cached = cache.plans.size();
    return c;
}

void ClearPlanCache() {
    PlanCache& cache = Cache();
    std::lock_guard lock(cache.mutex);
    for (auto& [key, plan] : cache.plans) fftw_destroy_plan(plan);
    cache.plans.clear();
}

}  // namespace engine::fft
