// Chart layers: the fixed layer-group tables, the group and layer lists a detailed render switches on, the
// custom layer mask 'SLAY' with its 28 keys 'JL00'..'JL27', and the custom chart-layer menu.
#pragma once
#include "chartlib/chartlib_types.h"
#include "corvan/types.h"
#include "kernel/mbox.h"
#include "settings/database.h"

typedef enum {
  GRP_NOT_INITIALIZED = 1,
  GRP_WEATHER = 2,
  GRP_UNDERWATER = 3,
  GRP_NAVIGATION = 4,
  GRP_BASIC = 5,
  GRP_CUSTOM = 6,
} LAYER_TOKENS;

constexpr U32 CHART_LAYER_DEFAULT_MASK = 0xFFFDFFFFu;  // every entry on but nature of seabed
constexpr U32 CHART_LAYER_ENTRIES = 28;
constexpr U32 CHART_LAYER_GROUP_SLOTS = 32;
constexpr U32 CHART_LAYER_CODE_SLOTS = 200;

// Builds the lists for a token; nothing happens when they were built for it and are not stale.
void T_CHART_LAYERS_vSetupLayers(LAYER_TOKENS eLayerToken);
// Builds the declutter lists (coastline only) and marks the lists stale for the next token build.
void T_CHART_LAYERS_vSetupChartDeclutterLayer(void);
// One-entry lists of lists: the group ids (ended by 0xFF) and the layer codes (ended by 0).
const UCHAR *const *T_CHART_LAYERS_pu8GetGroupListPointer(void);
const UCHAR *const *T_CHART_LAYERS_pu8GetLayerListPointer(void);

// The custom detail level applies to the chosen chart source.
BOOLEAN T_CHART_LAYER_bIsCustomNeeded(void);
// Registers (bAddMenu) or removes the custom chart-layer menu on the Chart tab.
void T_CHART_LAYER_vSetupCustomChartLayerMenu(BOOLEAN bAddMenu);
// Applies one layer key to the mask; a key outside 'JL00'..'JL27' changes nothing.
void T_CHART_LAYER_vProcessLayerChange(FOURCHARID fcid, BOOLEAN bNewState);
// Writes the mask (its default when missing, invalid or bForce) and each entry's key from its bit.
void T_CHART_LAYER_vSetupDatabaseItems(BOOLEAN bForce);
// The mailbox hears every change of the 28 layer keys.
void T_CHART_LAYER_vRegisterForDatabaseItems(MBOX mailBox);
