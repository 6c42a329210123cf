/*
 * Holds the table that pairs each rig name with the function that builds it, so nothing is built
 * until a caller runs a recipe.
 */
#include "tools/rigs/Musicians.h"

namespace bs::rigs {

const std::vector<RigRecipe>& AllRigs() {
    // Filled once, on the first call, and kept, so the returned reference stays valid; the order
    // here is the order of output.
    static const std::vector<RigRecipe> rigs = {
        {"Trambon", MakeTrambon},
        {"Elektrogitara", MakeElektrogitara},
        {"GreenShaiker", MakeGreenShaiker},
        {"Kontrabas", MakeKontrabas},
        {"QuibKsilofon", MakeQuibKsilofon},
        {"OperniyPevec", MakeOperniyPevec},
        {"Pianino", MakePianino},
        {"PinkArfa", MakePinkArfa},
        {"RedAkkordeon", MakeRedAkkordeon},
        {"SaladUkulele", MakeSaladUkulele},
        {"SvistChechyotka", MakeSvistChechyotka},
        {"Tuba", MakeTuba},
        {"BlupBasGitara", MakeBlupBasGitara},
        {"DrummerBoy", MakeDrummerBoy},
        {"MamaPiano", MakeMamaPiano},
        {"Skripka", MakeSkripka},
        {"Truba", MakeTruba},
        {"Valtorna", MakeValtorna},
        {"YellowKlarnet", MakeYellowKlarnet},
        {"Loading", MakeLoading},
    };
    return rigs;
}

}  // namespace bs::rigs
