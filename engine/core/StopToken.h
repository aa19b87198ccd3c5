#pragma once

// std::stop_source and std::stop_token as far as the code uses them (asking for a stop and
// seeing it asked). The browser build's libc++ 13 has no <stop_token>; there a shared atomic
// flag stands in.
#if __has_include(<stop_token>)
#include <stop_token>

namespace engine {
using StopSource = std::stop_source;
using StopToken = std::stop_token;
} // namespace engine

#else
#include <atomic>
#include <memory>

namespace engine {

class StopToken {
public:
    StopToken() = default;
    explicit StopToken(std::shared_ptr<std::atomic<bool>> flag) : m_flag(std::move(flag)) {}
    bool stop_requested() const noexcept { return m_flag && m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag;
};

class StopSource {
public:
    bool request_stop() noexcept { return !m_flag->exchange(true); }
    StopToken get_token() const noexcept { return StopToken(m_flag); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag = std::make_shared<std::atomic<bool>>(false);
};

} // namespace engine
#endif
