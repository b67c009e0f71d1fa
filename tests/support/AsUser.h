#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

// The unprivileged account that tests run calls as, and give files to, when they run as root.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// Permissions bind root only through a read-only file system: a root test run makes the calls
// in its scope as the unprivileged user nobody, as the program is run, and is root again after.
// Outside root it changes nothing.
class AsUser
{
public:
    AsUser()
        : m_isRoot(geteuid() == 0)
    {
        if (!m_isRoot)
            return;
        m_groups.resize(size_t(getgroups(0, nullptr)));
        EXPECT_EQ(getgroups(int(m_groups.size()), m_groups.data()), int(m_groups.size()));
        EXPECT_EQ(setgroups(0, nullptr), 0);
        EXPECT_EQ(setresgid(kNoGroup, kNoGroup, 0), 0);
        EXPECT_EQ(setresuid(kNobody, kNobody, 0), 0);
    }
    ~AsUser()
    {
        if (!m_isRoot)
            return;
        EXPECT_EQ(setresuid(0, 0, 0), 0);
        EXPECT_EQ(setresgid(0, 0, 0), 0);
        EXPECT_EQ(setgroups(m_groups.size(), m_groups.data()), 0);
    }
    AsUser(const AsUser &) = delete;
    AsUser &operator=(const AsUser &) = delete;

private:
    bool m_isRoot;
    std::vector<gid_t> m_groups;
};
