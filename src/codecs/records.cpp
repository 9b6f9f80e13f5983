#include "codecs/records.h"

#include <string>
#include <variant>

#include "records/settings_fields.h"

namespace codecs {

util::Json to_json(const records::Settings& s) {
  util::Json j = util::Json::object();
  for (const records::SettingField& field : records::kSettingFields) {
    std::visit([&](auto member) { j[std::string(field.name)] = s.*member; }, field.member);
  }
  return j;
}

util::Json to_json(const records::InitInfo& info) {
  util::Json j = util::Json::object();
  j["ws_url"] = info.ws_url;
  j["version"] = info.version;
  j["debug"] = info.debug;
  j["sprite_w"] = info.sprite_w;
  j["sprite_h"] = info.sprite_h;
  j["headroom"] = info.headroom;
  j["bubble_max_w"] = info.bubble_max_w;
  j["rendezvous_dir"] = info.rendezvous_dir;
  return j;
}

util::Json to_json(const records::HitDebug& d) {
  util::Json j = util::Json::object();
  j["cursor_x"] = d.cursor_x;
  j["cursor_y"] = d.cursor_y;
  j["origin_x"] = d.origin_x;
  j["origin_y"] = d.origin_y;
  j["scale"] = d.scale;
  j["rects"] = d.rects;
  j["force"] = d.force;
  j["inside"] = d.inside;
  j["want"] = d.want;
  j["applied"] = d.applied;
  j["ticks"] = d.ticks;
  return j;
}

util::Json to_json(const records::PluginInfo& p) {
  util::Json j = util::Json::object();
  j["pid"] = p.pid;
  j["url"] = p.url;
  j["label"] = p.label;
  return j;
}

}  // namespace codecs
