#pragma once
// The fixed sequence of start-up steps between the progress splash and the
// application tree. It never keeps the application from starting: a failed
// step is logged and skipped, and even an unrecoverable failure ends in the
// same hand-over.

#include "bootstrap/startup_runner.h"

#include <QCoro/QCoroTask>
#include <functional>

namespace qel {

// What the sequence does at each step; the application wires the real
// holders, tests wire fakes.
struct StartupActions {
    // The engine layer's own start-up; must succeed.
    std::function<QCoro::Task<void>()> engineBootstrap;
    // The application side's information record.
    std::function<QCoro::Task<void>()> appInfo;
    // Loads the application side's preferences store (throws when it cannot).
    std::function<QCoro::Task<void>()> preferences;
    // Applies the stored display language to the runtime.
    std::function<void()> applyStoredLocale;
    // Keeps the device-identifier holder alive and waits for its value.
    std::function<QCoro::Task<void>()> deviceId;
    std::function<QCoro::Task<void>()> networkPermission;
    // The API base address probe.
    std::function<QCoro::Task<void>()> apiDomainCheck;
    std::function<QCoro::Task<void>()> payMode;
    std::function<QString()> storedUserId;
    // The account refresh; answers the failure's printed form, or nothing on success.
    std::function<QCoro::Task<std::optional<QString>>()> fetchUserInfo;
    // Hands the refreshed record to the account holder (may throw).
    std::function<void()> applyUserInfo;
};

struct StartupOutcome {
    bool preferencesLoaded = false;
    bool apiReady = false;
    bool accountRefreshed = false;
    bool failed = false;
};

// Runs the sequence and its failure path (not the hand-over).
QCoro::Task<StartupOutcome> runStartupSequence(StartupRunner& runner, StartupActions actions);

}  // namespace qel
