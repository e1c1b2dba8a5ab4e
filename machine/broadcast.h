// BroadcastPositionChange: the one way a changed machine position or heat state reaches the
// screen. Until the position display and the jog window exist it calls a replaceable hook.
#pragma once

void BroadcastPositionChange();
// Installs the function BroadcastPositionChange calls (null = nothing); returns the old one.
using PositionChangeHook = void (*)();
PositionChangeHook SetPositionChangeHook(PositionChangeHook hook);
