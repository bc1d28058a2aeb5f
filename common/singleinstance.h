#pragma once

#include <QString>

#include <memory>

class QLockFile;

// One running instance per user and name: a lock file in the user's runtime (or temp)
// folder, released when the process ends, even when it crashes.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    // True when this process now holds the lock; false when another instance has it.
    bool tryLock();

private:
    std::unique_ptr<QLockFile> m_lock;
};
