/*
 * Describes the fields of the test content types to the Reflector and registers the concrete types
 * under which content can ask for them. Each Field call ties a key in the content files to a
 * member, so changing a key here means changing the files that use it. The member's own type
 * decides how its value is read, which is why nested records such as Stats have a Reflect of their
 * own.
 */
#include "test_types.h"

namespace Testing {

void Stats::Reflect(Platform::Reflector& r) { r.Field("health", &Stats::health).Field("speed", &Stats::speed); }
void AddEffect::Reflect(Platform::Reflector& r) { r.Field("amount", &AddEffect::amount); }
void ScaleEffect::Reflect(Platform::Reflector& r) { r.Field("factor", &ScaleEffect::factor); }

void UnitPreset::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("title", &UnitPreset::title)
        .Field("side", &UnitPreset::side)
        .Field("stats", &UnitPreset::stats)
        .Field("tint", &UnitPreset::tint)
        .Field("effects", &UnitPreset::effects)
        .Field("bounty", &UnitPreset::bounty);
}

void Palette::Reflect(Platform::Reflector& r) { r.Field("colors", &Palette::colors); }

void Soldier::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    // The chain names each data member of Soldier; a member added to the class needs a call here
    // before content can set it.
    r.Field("brave", &Soldier::brave)
        .Field("rank", &Soldier::rank)
        .Field("medals", &Soldier::medals)
        .Field("reach", &Soldier::reach)
        .Field("motto", &Soldier::motto)
        .Field("offset", &Soldier::offset)
        .Field("target", &Soldier::target)
        .Field("aim", &Soldier::aim)
        .Field("id", &Soldier::id)
        .Field("side", &Soldier::side)
        .Field("flavor", &Soldier::flavor)
        .Field("slots", &Soldier::slots)
        .Field("weights", &Soldier::weights)
        .Field("byGuid", &Soldier::byGuid)
        .Field("preset", &Soldier::preset)
        .Field("buddy", &Soldier::buddy)
        .Field("leader", &Soldier::leader)
        .Field("spawnTemplate", &Soldier::spawnTemplate)
        .Field("squad", &Soldier::squad)
        .Field("effectClass", &Soldier::effectClass);
}

}  // namespace Testing

// Ties each effect to the Effect interface, so that a name in content can become the right class
// in a preset's effects or a soldier's effectClass.
IRONVALE_REGISTER_IMPLEMENTATION(Testing::AddEffect, Testing::Effect)
IRONVALE_REGISTER_IMPLEMENTATION(Testing::ScaleEffect, Testing::Effect)
IRONVALE_REGISTER_ASSET(Testing::UnitPreset)
IRONVALE_REGISTER_ASSET(Testing::Palette)
IRONVALE_REGISTER_COMPONENT(Testing::Soldier)
