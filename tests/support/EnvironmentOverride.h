// Test support: environment variables changed for the length of a scope.
#pragma once

#include <QByteArray>
#include <QList>
#include <initializer_list>
#include <utility>

// Sets environment variables (a null value unsets one) while it lives.
class EnvironmentOverride {
public:
    EnvironmentOverride(std::initializer_list<std::pair<const char *, QByteArray>> values) {
        for (const auto &[name, value] : values) {
            saved_.append({name, qgetenv(name)});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~EnvironmentOverride() {
        for (const auto &[name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

private:
    QList<std::pair<const char *, QByteArray>> saved_;
};
