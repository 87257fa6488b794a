// tour ESPEAK SFX_DIR OUTPUT: the listening tour, one Ogg Vorbis file in which
// every sound of the bank plays after its spoken name, in the order a player
// meets them, so that a player can learn them all before the first game.
#include <cstdio>
#include <string>
#include <vector>

#include "ogg_writer.h"
#include "platform/loader/sound_loader.h"
#include "speech.h"

namespace {

constexpr int kRate = 48000;
constexpr double kAfterName = 0.35;  // seconds of silence between a name and its sound
constexpr double kAfterSound = 1.0;  // and between a sound and the next name
constexpr double kSpeechGain = 0.8;  // espeak-ng peaks near full scale; the sounds don't

struct Stop {
  std::string name;  // spoken first
  std::string file;  // in the sfx folder, without ".ogg"
};

// A sound that comes in kinds is named once and its kinds counted.
void AddKinds(std::vector<Stop>* stops, const std::string& name, const std::string& file, int kinds) {
  for (int i = 1; i <= kinds; ++i) {
    const std::string number = std::to_string(i);
    stops->push_back({i == 1 ? name + ": " + std::to_string(kinds) + " kinds. " + number : number, file + number});
  }
}

std::vector<Stop> Tour() {
  std::vector<Stop> stops;
  AddKinds(&stops, "Your footstep, and the zombies'", "stp", 8);
  stops.push_back({"The target's call", "lck"});
  stops.push_back({"Your shot", "sht"});
  stops.push_back({"Your gun, empty", "dry"});
  AddKinds(&stops, "A zombie's breath", "brt", 3);
  stops.push_back({"A zombie turns on you", "wsh"});
  stops.push_back({"A zombie strikes you", "pch"});
  stops.push_back({"A zombie falls, shot", "drp"});
  stops.push_back({"The closing sound: you found the target", "exp"});
  return stops;
}

void Silence(std::vector<int16_t>* out, double seconds) {
  out->resize(out->size() + static_cast<std::size_t>(seconds * kRate), 0);
}

// A bank sound as the game hears it, down to mono: both sides of a stereo file.
bool AppendSound(const std::string& path, std::vector<int16_t>* out, std::string* why) {
  const auto sound = platform::LoadOgg(path.c_str(), kRate, why);
  if (!sound) return false;
  for (std::size_t i = 0; i < sound->Frames(); ++i) {
    int sum = 0;
    for (int c = 0; c < sound->channels; ++c) sum += sound->samples[i * static_cast<std::size_t>(sound->channels) + c];
    out->push_back(static_cast<int16_t>(sum / sound->channels));
  }
  return true;
}

bool AppendName(const std::string& espeak, const std::string& name, std::vector<int16_t>* out, std::string* why) {
  std::vector<int16_t> spoken;
  if (!tour::Speak(espeak, name, kRate, &spoken, why)) return false;
  for (int16_t s : spoken) out->push_back(static_cast<int16_t>(s * kSpeechGain));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tour ESPEAK SFX_DIR OUTPUT\n");
    return 2;
  }
  const std::string espeak = argv[1], sfx = argv[2], output = argv[3];
  std::vector<int16_t> out;
  std::string why;
  bool ok = AppendName(espeak, "The sounds of Earshot. Each is named, then played.", &out, &why);
  Silence(&out, kAfterSound);
  for (const Stop& stop : Tour()) {
    if (!ok) break;
    ok = AppendName(espeak, stop.name, &out, &why);
    Silence(&out, kAfterName);
    ok = ok && AppendSound(sfx + "/" + stop.file + ".ogg", &out, &why);
    Silence(&out, kAfterSound);
  }
  // One fixed serial number: the same bank and voice give the same bytes.
  if (!ok || !sfxgen::WriteOgg(output, out, 0x544f5552, &why)) {
    std::fprintf(stderr, "tour: %s\n", why.c_str());
    return 1;
  }
  return 0;
}
