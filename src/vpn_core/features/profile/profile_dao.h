/*
 * Puts the ProfileDataSource calls on top of an AppDatabase it borrows, taking
 * ProfileEntriesCompanion values in and handing ProfileEntry rows out, so conversion to profile
 * entities stays with the callers.
 */
#pragma once
// ProfileDataSource over the application database.

#include "vpn_core/features/profile/profile_data_source.h"

namespace qel {

class AppDatabase;

class ProfileDao final : public ProfileDataSource {
public:
    explicit ProfileDao(AppDatabase& db) : m_db(db) {}

    void open() override;
    void insert(const ProfileEntriesCompanion& values) override;
    void edit(const QString& id, const ProfileEntriesCompanion& patch) override;
    void deleteById(const QString& id) override;
    std::optional<ProfileEntry> getByName(const QString& name) override;
    std::optional<ProfileEntry> getByUrl(const QString& url) override;
    std::optional<ProfileEntry> getActive() override;
    Stream<std::optional<ProfileEntry>> watchActiveProfile() override;

private:
    std::optional<ProfileEntry> first(const QString& where, const QVariantList& bindings);
    void clearActiveIfSet(const ProfileEntriesCompanion& values);

    // A reference, not owned: the database has to outlive this object.
    AppDatabase& m_db;
};

}  // namespace qel
