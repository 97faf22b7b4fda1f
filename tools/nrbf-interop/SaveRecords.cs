// The game's three saved records as plain serializable classes, and a small
// tool around a general-purpose MS-NRBF implementation (the platform's
// BinaryFormatter) so the game's save files can be checked against it:
//
//   mono HousecatHavoc.exe write FILE [typed|loose] [full|empty|short]
//       writes one sample record with the platform's formatter
//   mono HousecatHavoc.exe read FILE
//       reads a save file with the platform's formatter and prints it as one
//       line of JSON, the same text `housecat save dump` prints
//
// The classes carry no namespace and the assembly is named HousecatHavoc, so
// the stream names the records the way the game does. Fields are in the
// game's declaration order.

using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class LevelsData {
  public bool isLevelCompleted;
  public bool islevelUnlocked;
  public int startsCollected;
}

[Serializable]
public class CatData {
  public bool isUnlock;
  public int price;
  public float speed;
  public float jumpSpeed;
}

[Serializable]
public class PlayerData {
  public List<LevelsData> levels = new List<LevelsData>();
  public List<CatData> cats = new List<CatData>();
}

public static class SaveTool {
  // Ratings are multiples of 1/8, so both sides print them the same way.
  static PlayerData Sample(string shape) {
    var d = new PlayerData();
    if (shape == "empty") return d;
    int levels = shape == "short" ? 5 : 20;
    int cats = shape == "short" ? 3 : 8;
    for (int i = 0; i < levels; ++i) {
      d.levels.Add(new LevelsData { isLevelCompleted = i < 3, islevelUnlocked = i < 4, startsCollected = i < 3 ? i % 3 + 1 : 0 });
    }
    for (int i = 0; i < cats; ++i) {
      d.cats.Add(new CatData { isUnlock = i == 0 || i == 2, price = 250 * i, speed = 0.5f + 0.125f * i, jumpSpeed = 0.25f * i });
    }
    return d;
  }

  static string Num(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }
  static string Flag(bool v) { return v ? "true" : "false"; }

  static string Json(PlayerData d) {
    var s = new StringBuilder("{\"levels\": [");
    for (int i = 0; i < d.levels.Count; ++i) {
      var l = d.levels[i];
      if (i != 0) s.Append(", ");
      s.Append("{\"isLevelCompleted\": ").Append(Flag(l.isLevelCompleted))
       .Append(", \"islevelUnlocked\": ").Append(Flag(l.islevelUnlocked))
       .Append(", \"startsCollected\": ").Append(l.startsCollected.ToString(CultureInfo.InvariantCulture)).Append("}");
    }
    s.Append("], \"cats\": [");
    for (int i = 0; i < d.cats.Count; ++i) {
      var c = d.cats[i];
      if (i != 0) s.Append(", ");
      s.Append("{\"isUnlock\": ").Append(Flag(c.isUnlock))
       .Append(", \"price\": ").Append(c.price.ToString(CultureInfo.InvariantCulture))
       .Append(", \"speed\": ").Append(Num(c.speed))
       .Append(", \"jumpSpeed\": ").Append(Num(c.jumpSpeed)).Append("}");
    }
    return s.Append("]}").ToString();
  }

  public static int Main(string[] args) {
    if (args.Length >= 2 && args[0] == "write") {
      var f = new BinaryFormatter();
      if (args.Length >= 3 && args[2] == "loose") f.TypeFormat = FormatterTypeStyle.TypesWhenNeeded;
      using (var file = File.Create(args[1])) f.Serialize(file, Sample(args.Length >= 4 ? args[3] : "full"));
      return 0;
    }
    if (args.Length == 2 && args[0] == "read") {
      object root;
      try {
        using (var file = File.OpenRead(args[1])) root = new BinaryFormatter().Deserialize(file);
      } catch (Exception e) {
        Console.Error.WriteLine(args[1] + ": " + e.GetType().Name + ": " + e.Message);
        return 1;
      }
      var d = root as PlayerData;
      if (d == null) {
        Console.Error.WriteLine("the root object is " + (root == null ? "null" : root.GetType().FullName) + ", not PlayerData");
        return 1;
      }
      Console.WriteLine(Json(d));
      return 0;
    }
    Console.Error.WriteLine("usage: mono HousecatHavoc.exe write FILE [typed|loose] [full|empty|short] | read FILE");
    return 2;
  }
}
