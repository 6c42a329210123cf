#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/rigs/RigBuilder.h"

namespace bs::rigs {

// One generated rig file: its name (the file is <name>.json) and how to build it.
struct RigRecipe {
    std::string name;
    std::function<RigBuilder()> build;
};

// The 19 musicians in CharacterType order, then the loading-screen note.
const std::vector<RigRecipe>& AllRigs();

// One builder per musician (by instrument family), and the loading note.
RigBuilder MakeTrambon();
RigBuilder MakeTuba();
RigBuilder MakeTruba();
RigBuilder MakeValtorna();
RigBuilder MakeElektrogitara();
RigBuilder MakeKontrabas();
RigBuilder MakeSaladUkulele();
RigBuilder MakeBlupBasGitara();
RigBuilder MakeSkripka();
RigBuilder MakePinkArfa();
RigBuilder MakePianino();
RigBuilder MakeMamaPiano();
RigBuilder MakeRedAkkordeon();
RigBuilder MakeQuibKsilofon();
RigBuilder MakeGreenShaiker();
RigBuilder MakeDrummerBoy();
RigBuilder MakeOperniyPevec();
RigBuilder MakeSvistChechyotka();
RigBuilder MakeYellowKlarnet();
RigBuilder MakeLoading();

}  // namespace bs::rigs
