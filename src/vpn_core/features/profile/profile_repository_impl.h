/*
 * Declares the profile repository that combines a borrowed row source with its own path resolver
 * and configuration validator.
 */
#pragma once

#include "vpn_core/features/profile/config_validator.h"
#include "vpn_core/features/profile/profile_data_source.h"
#include "vpn_core/features/profile/profile_path_resolver.h"
#include "vpn_core/features/profile/profile_repository.h"

namespace qel {

class ProfileRepositoryImpl final : public ProfileRepository {
public:
    // dataSource must outlive the repository and every stream it handed out.
    ProfileRepositoryImpl(ProfileDataSource& dataSource, ProfilePathResolver paths, ConfigValidator validator);

    Deferred<Unit, ProfileFailure> init() override;
    QCoro::Task<std::optional<ProfileEntity>> getByName(QString name) override;
    Stream<ActiveProfileResult> watchActiveProfile() override;
    Deferred<Unit, ProfileFailure> deleteById(QString id) override;
    Deferred<Unit, ProfileFailure> validateConfig(QString path, QString tempPath) override;
    Deferred<Unit, ProfileFailure> addByContent(QString content, QString name, bool markAsActive) override;

    // AddProfile passes this to SubscriptionRepository, so downloads and pasted text use the same
    // directory and file names.
    const ProfilePathResolver& paths() const { return m_paths; }

private:
    // Borrowed, unlike the two members below, which are this object's own.
    ProfileDataSource& m_dataSource;
    ProfilePathResolver m_paths;
    ConfigValidator m_validator;
};

}  // namespace qel
