#include "services/analytics/DOAnalytics.h"

#include "engine/core/Log.h"

engine::Ref<DOAnalytics> DOAnalytics::Instance;

void DOAnalytics::Awake() {
    if (!Instance)
        Instance = *this;
}

void DOAnalytics::Start() {}

void DOAnalytics::LogScreen(const std::string& text) {
    std::string name = Filter(text);
    log().info(name);
}

std::string DOAnalytics::Filter(const std::string& str) {
    size_t start = 0;
    while (start < str.size() &&
           (str[start] == '.' || str[start] == ' ' || (str[start] >= '0' && str[start] <= '9')))
        ++start;
    std::string out;
    bool inRun = false;
    for (size_t i = start; i < str.size(); ++i) {
        char c = str[i] == ' ' ? '_' : str[i];
        bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (allowed) {
            out += c;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    return out;
}
