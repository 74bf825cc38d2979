<script type="text/javascript">
/* Rollover pictures and mouse-over sounds. */
function MM_findImage(name) {
  if (document.images && document.images[name]) return document.images[name];
  var found = document.getElementsByName(name);
  for (var i = 0; i < found.length; i++) {
    if (found[i].tagName == "IMG" || found[i].tagName == "INPUT") return found[i];
  }
  return null;
}
function MM_swapImgRestore() {
  var changed = document.MM_sr;
  if (changed) {
    for (var i = 0; i < changed.length; i++) {
      if (changed[i].MM_oSrc != null) changed[i].src = changed[i].MM_oSrc;
    }
  }
  document.MM_sr = null;
}
function MM_swapImage() {
  /* (picture name, unused, new source) triples, then 1 */
  var a = arguments, changed = [];
  for (var i = 0; i + 2 < a.length; i += 3) {
    var img = MM_findImage(a[i]);
    if (!img) continue;
    if (img.MM_oSrc == null) img.MM_oSrc = img.src;
    img.src = a[i + 2];
    changed.push(img);
  }
  document.MM_sr = changed;
}
function MM_preloadImages() {
  if (!document.MM_p) { document.MM_p = []; document.MM_pl = {}; }
  for (var i = 0; i < arguments.length; i++) {
    var src = arguments[i];
    if (!src || document.MM_pl[src]) continue;
    var img = new Image();
    img.src = src;
    document.MM_p.push(img);
    document.MM_pl[src] = true;
  }
}
function jsPlay(name) {
  var el = (document.embeds && document.embeds[name]) || document.getElementsByName(name)[0];
  if (!el) return;
  try {
    if (typeof el.play == "function") { el.play(); return; }
  } catch (e) {}
  var src = el.getAttribute("src");
  if (!src) return;
  try {
    if (!el.qlvSound) el.qlvSound = new Audio(src);
    el.qlvSound.currentTime = 0;
    var started = el.qlvSound.play();
    if (started && started.catch) started.catch(function () {});
  } catch (e) {}
}
</script>
