// The game's three saved records as plain serializable classes, and a small
// tool around a general-purpose MS-NRBF implementation (the platform's
// BinaryFormatter) so the game's save files can be checked against it:
//
//   mono HousecatHavoc.exe write FILE [typed|loose] [full|empty|short]
//       writes one sample record with the platform's formatter
//   mono HousecatHavoc.exe read FILE
//       reads a save file with the platform's formatter and prints it as one
//       line of JSON, the same text `housecat save dump` prints
//   mono HousecatHavoc.exe bench
//       times the platform's formatter writing and reading the record shapes
//       the game's codec benchmark uses (20 levels and 8 cats; 1000 and 100),
//       one line each: shape, bytes, encode and decode in microseconds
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

  // The same record the game's codec benchmark builds, so both time the same
  // bytes' worth of work.
  static PlayerData BenchRecord(int levels, int cats) {
    var d = new PlayerData();
    for (int i = 0; i < levels; ++i) d.levels.Add(new LevelsData { isLevelCompleted = i < 5, islevelUnlocked = i < 6, startsCollected = i % 4 });
    for (int i = 0; i < cats; ++i) d.cats.Add(new CatData { isUnlock = i < 2, price = 500 * i, speed = 0.1f * i, jumpSpeed = 0.05f * i });
    return d;
  }

  // Median of several timed batches, each long enough for the clock, after a
  // warm-up that lets the JIT compile the formatter's paths.
  static double MicrosPerCall(Action call) {
    for (int i = 0; i < 200; ++i) call();
    int batch = 1;
    var watch = new System.Diagnostics.Stopwatch();
    while (true) {
      watch.Restart();
      for (int i = 0; i < batch; ++i) call();
      if (watch.Elapsed.TotalMilliseconds >= 50) break;
      batch *= 2;
    }
    var runs = new List<double>();
    for (int r = 0; r < 7; ++r) {
      watch.Restart();
      for (int i = 0; i < batch; ++i) call();
      runs.Add(watch.Elapsed.TotalMilliseconds * 1000.0 / batch);
    }
    runs.Sort();
    return runs[runs.Count / 2];
  }

  static void Bench() {
    foreach (var shape in new[] { new[] { 20, 8 }, new[] { 1000, 100 } }) {
      var d = BenchRecord(shape[0], shape[1]);
      var f = new BinaryFormatter();
      byte[] bytes;
      using (var m = new MemoryStream()) { f.Serialize(m, d); bytes = m.ToArray(); }
      double enc = MicrosPerCall(() => { using (var m = new MemoryStream()) f.Serialize(m, d); });
      double dec = MicrosPerCall(() => { using (var m = new MemoryStream(bytes)) f.Deserialize(m); });
      Console.WriteLine(string.Format(CultureInfo.InvariantCulture, "{0}/{1} {2} {3:F2} {4:F2}", shape[0], shape[1], bytes.Length, enc, dec));
    }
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
    if (args.Length == 1 && args[0] == "bench") {
      Bench();
      return 0;
    }
    Console.Error.WriteLine("usage: mono HousecatHavoc.exe write FILE [typed|loose] [full|empty|short] | read FILE | bench");
    return 2;
  }
}
