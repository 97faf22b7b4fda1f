// The browser build's stand-ins for library parts its C++ library lacks,
// checked against what the standard asks of them (run by tools/web/test with
// node). Prints each case that fails and exits non-zero.
#include <bit>
#include <charconv>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

int failures = 0;

// A failed check is reported and counted but does not stop the run, so one run shows every case
// that fails. main turns the count into the exit code.
void Expect(bool ok, const std::string& what) {
  if (!ok) {
    std::printf("FAILED %s\n", what.c_str());
    ++failures;
  }
}

template <class T>
void FromChars() {
  struct Case {
    const char* text;
    std::errc ec;
    size_t used;  // characters read
    double value;
  };
  const Case cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-0.25", std::errc(), 5, -0.25},
      {"2.5e3", std::errc(), 5, 2500},
      {"7xyz", std::errc(), 1, 7},
      {"0x1A", std::errc(), 1, 0},  // the "0" only: no hex prefix
      {"+1", std::errc::invalid_argument, 0, 0},
      {" 1", std::errc::invalid_argument, 0, 0},
      {"", std::errc::invalid_argument, 0, 0},
      {"-", std::errc::invalid_argument, 0, 0},
      {"abc", std::errc::invalid_argument, 0, 0},
      {"1e999", std::errc::result_out_of_range, 5, 0},
      {"inf", std::errc(), 3, INFINITY},
  };
  for (const Case& c : cases) {
    T v = T(42);
    const auto [ptr, ec] = std::from_chars(c.text, c.text + std::strlen(c.text), v);
    // The value is compared only where success is expected; for the error rows the table's 0 is a
    // filler.
    const bool valueOk = ec != std::errc() || v == T(c.value);
    // A text with no number leaves ptr at its start, so used is 0. An out-of-range one is still
    // read to its end, so "1e999" gives 5.
    Expect(ec == c.ec && size_t(ptr - c.text) == c.used && valueOk,
           std::string("from_chars(\"") + c.text + "\") of a " + (sizeof(T) == 4 ? "float" : "double"));
  }
  // NaN equals nothing, itself included, so it cannot be a row of the table above and needs isnan.
  T v = 0;
  const char* nan = "nan";
  Expect(std::from_chars(nan, nan + 3, v).ec == std::errc() && std::isnan(v), "from_chars(\"nan\")");
  // The text stops where the caller says, not at a terminator further on.
  const char* longer = "12345";
  Expect(std::from_chars(longer, longer + 2, v).ptr == longer + 2 && v == T(12), "from_chars stops at `last`");
}

template <class T>
std::string ToChars(T v) {
  // to_chars writes no terminator, so the string is built from the range up to ptr. 64 characters
  // hold any float or double in shortest form.
  char buf[64];
  const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("error");
}

void ToCharsShortest() {
  struct Case {
    float value;
    const char* text;
  };
  // Shortest text that reads back, fixed or with an exponent, whichever is
  // shorter, fixed on a tie (0.001 and 1e-03 are as long).
  const Case cases[] = {{0.1f, "0.1"},     {100.0f, "100"},        {1e20f, "1e+20"},  {0.0001f, "1e-04"},  {0.001f, "0.001"},
                        {1e-05f, "1e-05"}, {123.456f, "123.456"}, {-0.0f, "-0"},     {0.0f, "0"},
                        {16777216.0f, "16777216"}, {3.0f, "3"},    {1.0f / 3, "0.33333334"}};
  for (const Case& c : cases) Expect(ToChars(c.value) == c.text, std::string("to_chars gives ") + c.text + ", not " + ToChars(c.value));
  // The sum is not the double nearest 0.3, so all 17 significant digits are needed to tell them
  // apart.
  Expect(ToChars(0.1 + 0.2) == "0.30000000000000004", "to_chars of a double: " + ToChars(0.1 + 0.2));
  // Every value of a spread reads back as itself.
  for (float f = 1e-6f; f < 1e9f; f *= 1.37f) {
    const std::string s = ToChars(f);
    float back = 0;
    std::from_chars(s.data(), s.data() + s.size(), back);
    // Exact equality is meant here: the shortest form must give back the same bits of value, not a
    // close one.
    Expect(back == f, "round trip of " + s);
  }
  char tiny[2];
  Expect(std::to_chars(tiny, tiny + 2, 123.5f).ec == std::errc::value_too_large, "to_chars into too small a buffer");
}

// Has no destructor that frees the coroutine, so whoever holds the handle must destroy it.
struct Counting {
  struct promise_type {
    int steps = 0;
    Counting get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    // Stopping at the end keeps the frame alive, so done() and promise() can still be used after
    // the last step. Without it the frame would free itself.
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int) {
      ++steps;
      return {};
    }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Counting CountTo(int n) {
  for (int i = 0; i < n; ++i) co_yield i;
}

void Coroutines() {
  Counting c = CountTo(3);
  int resumed = 0;
  // Creation runs nothing, because of the initial suspend. Three resumes each reach a co_yield,
  // and the fourth leaves the loop and ends: resumed is 4, steps is 3.
  while (!c.handle.done()) {
    c.handle.resume();
    ++resumed;
  }
  Expect(resumed == 4 && c.handle.promise().steps == 3, "a coroutine runs its steps and ends");
  Expect(std::coroutine_handle<Counting::promise_type>::from_address(c.handle.address()) == c.handle,
         "a handle from its address is the same handle");
  // The promise lives in the frame, so this must follow the last read of steps.
  c.handle.destroy();
}

}  // namespace

int main() {
  FromChars<float>();
  FromChars<double>();
  ToCharsShortest();
  Coroutines();
  Expect(std::bit_cast<uint32_t>(1.0f) == 0x3f800000u, "bit_cast of 1.0f");
  Expect(std::bit_cast<double>(uint64_t(0x4000000000000000)) == 2.0, "bit_cast to a double");
  std::printf("%s\n", failures ? "web library stand-ins: failures" : "web library stand-ins: all cases hold");
  return failures ? 1 : 0;
}
