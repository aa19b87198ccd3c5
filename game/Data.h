#pragma once

#include <string>

// The fixed strings of play: tags, scene names and stored keys. Stored player data is found
// under these keys, so they keep their spelling letter for letter. Each user owns a copy.
struct Data final {
    const std::string Floor = "Floor";
    const std::string Key = "Key";
    const std::string Bolt = "Bolt";
    const std::string Nut = "Nut";
    const std::string WoodenPiece = "WoodenPiece";
    const std::string FakeBolt = "fakebolt";
    const std::string MainMenu = "MainMenu";
    const std::string controllerScene = "Controller_Screw";
    const std::string coin = "coin";
    const std::string Levelno = "LevelNumber";
    const std::string BrokenObj = "DestroiedObject";
    const std::string audioStatues = "audioStatues";
    const std::string Bgmusic_Audio = "Bgmusic_Audio";
    const std::string Adcounter = "AdCounter";
    const std::string watchVideo = "watchVideo";
};
