#pragma once
// The settings assets that tune the battle.

#include "core/ads_settings.h"
#include "core/booster_settings.h"
#include "core/level_settings.h"
#include "core/levels_list.h"
#include "core/static_global_settings.h"
#include "core/unit_settings.h"
