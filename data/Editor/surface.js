// The design surface's host script. The editor keeps its own copy of this
// document and sends every change as a batch of operations; this script
// applies them and sends back the mouse and key events, each already
// resolved to the component's partner box or the body, with the body's
// sizes and scroll offsets. Elements are known by the numbers the editor
// gave them (the body is 1).
(function () {
    "use strict";

    var bridge = null;
    var elements = new Map();
    var captured = false;
    var lastPointer = -1;

    function scroller() {
        return document.scrollingElement || document.documentElement;
    }

    function metrics() {
        var s = scroller();
        return {
            cw: s.clientWidth, ch: s.clientHeight,
            sl: Math.round(s.scrollLeft), st: Math.round(s.scrollTop),
            sw: s.scrollWidth, sh: s.scrollHeight,
            ow: window.innerWidth, oh: window.innerHeight
        };
    }

    function send(message) {
        if (bridge)
            bridge.post(JSON.stringify(message));
    }

    function forget(root) {
        var all = root.getElementsByTagName("*");
        for (var i = 0; i < all.length; ++i)
            if (all[i].__qk)
                elements.delete(all[i].__qk);
    }

    function build(d) {
        var e = document.createElement(d.t);
        e.__qk = d.k;
        elements.set(d.k, e);
        if (d.i !== undefined) e.id = d.i;
        if (d.c !== undefined) e.className = d.c;
        var i;
        if (d.s)
            for (i = 0; i < d.s.length; i += 2)
                e.style.setProperty(d.s[i], d.s[i + 1]);
        if (d.a)
            for (i = 0; i < d.a.length; i += 2)
                setAttr(e, d.a[i], d.a[i + 1]);
        if (d.x)
            for (i = 0; i < d.x.length; ++i) {
                var item = d.x[i];
                if (typeof item === "string")
                    e.insertAdjacentHTML("beforeend", item);
                else
                    e.appendChild(build(item));
            }
        return e;
    }

    function setAttr(e, name, value) {
        // The old "scroll" attribute of the body becomes its overflow.
        if (e === document.body && name === "scroll")
            e.style.overflow = value === "no" ? "hidden" : "";
        else
            e.setAttribute(name, value);
    }

    function removeAttr(e, name) {
        if (e === document.body && name === "scroll")
            e.style.overflow = "";
        else
            e.removeAttribute(name);
    }

    function place(parent, where, child) {
        if (where === 1)
            parent.insertBefore(child, parent.firstChild);
        else
            parent.appendChild(child);
    }

    function sheet(index) {
        var sheets = document.styleSheets;
        return index < sheets.length ? sheets[index].ownerNode : null;
    }

    // The whole body again, after the page had to be loaded anew: its
    // attributes, styles and content as the editor knows them.
    function rebuildBody(d) {
        var body = document.body;
        forget(body);
        body.innerHTML = "";
        var i;
        if (d.s)
            for (i = 0; i < d.s.length; i += 2)
                body.style.setProperty(d.s[i], d.s[i + 1]);
        if (d.a)
            for (i = 0; i < d.a.length; i += 2)
                setAttr(body, d.a[i], d.a[i + 1]);
        if (d.x)
            for (i = 0; i < d.x.length; ++i) {
                var item = d.x[i];
                if (typeof item === "string")
                    body.insertAdjacentHTML("beforeend", item);
                else
                    body.appendChild(build(item));
            }
    }

    function apply(op) {
        var e;
        switch (op[0]) {
        case "b":
            rebuildBody(op[1]);
            break;
        case "n":
            e = elements.get(op[1]);
            if (e) place(e, op[2], build(op[3]));
            break;
        case "m":
            e = elements.get(op[1]);
            var child = elements.get(op[3]);
            if (e && child) place(e, op[2], child);
            break;
        case "r":
            e = elements.get(op[1]);
            if (e) {
                forget(e);
                elements.delete(op[1]);
                if (e.parentNode) e.parentNode.removeChild(e);
            }
            break;
        case "s":
            e = elements.get(op[1]);
            if (e) {
                if (op[3] === "") e.style.removeProperty(op[2]);
                else e.style.setProperty(op[2], op[3]);
            }
            break;
        case "a":
            e = elements.get(op[1]);
            if (e) setAttr(e, op[2], op[3]);
            break;
        case "ra":
            e = elements.get(op[1]);
            if (e) removeAttr(e, op[2]);
            break;
        case "i":
            e = elements.get(op[1]);
            if (e) e.id = op[2];
            break;
        case "c":
            e = elements.get(op[1]);
            if (e) e.className = op[2];
            break;
        case "h":
            e = elements.get(op[1]);
            if (e) {
                forget(e);
                e.innerHTML = op[2];
            }
            break;
        case "v":
            e = elements.get(op[1]);
            if (e) e.scrollIntoView({ block: "nearest", inline: "nearest" });
            break;
        case "f":
            window.focus();
            document.body.focus();
            break;
        case "cap":
            captured = op[1] === 1;
            try {
                if (captured && lastPointer >= 0)
                    document.body.setPointerCapture(lastPointer);
                else if (!captured && lastPointer >= 0 &&
                         document.body.hasPointerCapture(lastPointer))
                    document.body.releasePointerCapture(lastPointer);
            } catch (err) {
                // The pointer is already up: nothing to capture.
            }
            break;
        case "sn":
            document.head.appendChild(document.createElement("style"));
            break;
        case "ss":
            e = sheet(op[1]);
            if (e) e.textContent = op[2];
            break;
        }
    }

    function applyBatch(text, seq) {
        var ops = JSON.parse(text);
        for (var i = 0; i < ops.length; ++i) {
            try {
                apply(ops[i]);
            } catch (err) {
                console.error("surface operation " + ops[i][0] + " failed: " + err);
            }
        }
        send({ kind: "applied", seq: seq, m: metrics() });
    }

    // ResolveTarget: from the element under the pointer up to the body or
    // the first component box or partner box; a component box stands for
    // its partner "CMP-" + id.
    function resolve(node) {
        var e = node;
        while (e && e.nodeType !== 1) e = e.parentNode;
        while (e && e.tagName !== "BODY") {
            var cls = (typeof e.className === "string" ? e.className : "").toUpperCase();
            if (cls === "COMPARTNER") return e;
            if (cls === "SBCOMPONENT") return document.getElementById("CMP-" + e.id) || document.body;
            e = e.parentElement;
        }
        return document.body;
    }

    function known(node) {
        var e = node;
        while (e && !(e.__qk)) e = e.parentNode;
        return e ? e.__qk : 1;
    }

    var buttonCodes = [1, 4, 2]; // DOM button 0 left, 1 middle, 2 right

    function mouseButton(ev) {
        if (ev.type === "mousemove" || ev.type === "mouseover" || ev.type === "mouseout") {
            var b = 0;
            if (ev.buttons & 1) b |= 1;
            if (ev.buttons & 2) b |= 2;
            if (ev.buttons & 4) b |= 4;
            return b;
        }
        return buttonCodes[ev.button] || 0;
    }

    function onMouse(ev) {
        if (ev.type === "mousedown" || ev.type === "contextmenu" || ev.type === "mousemove" ||
            ev.type === "mouseup" || ev.type === "dblclick") {
            ev.preventDefault();
            ev.stopPropagation();
        }
        var target = resolve(ev.target);
        send({
            kind: "event", type: ev.type,
            target: target.__qk || 1, source: known(ev.target),
            cx: Math.round(ev.clientX), cy: Math.round(ev.clientY),
            sx: Math.round(ev.screenX), sy: Math.round(ev.screenY),
            button: mouseButton(ev), shift: ev.shiftKey, ctrl: ev.ctrlKey, alt: ev.altKey,
            key: 0, m: metrics()
        });
    }

    function onKey(ev) {
        // The surface never acts on a key itself.
        if (ev.type === "keydown") {
            ev.preventDefault();
            ev.stopPropagation();
        }
        send({
            kind: "event", type: ev.type, target: 1, source: 1,
            cx: 0, cy: 0, sx: 0, sy: 0, button: 0,
            shift: ev.shiftKey, ctrl: ev.ctrlKey, alt: ev.altKey,
            key: ev.keyCode, m: metrics()
        });
    }

    function onPointerDown(ev) {
        lastPointer = ev.pointerId;
    }

    var metricsPending = false;
    function onLayoutChange() {
        if (metricsPending) return;
        metricsPending = true;
        window.requestAnimationFrame(function () {
            metricsPending = false;
            send({ kind: "metrics", m: metrics() });
        });
    }

    function start() {
        document.body.__qk = 1;
        elements.set(1, document.body);
        var mouse = ["mousedown", "mousemove", "mouseup", "mouseover", "mouseout",
                     "dblclick", "contextmenu"];
        for (var i = 0; i < mouse.length; ++i)
            document.addEventListener(mouse[i], onMouse, true);
        document.addEventListener("keydown", onKey, true);
        document.addEventListener("keyup", onKey, true);
        document.addEventListener("pointerdown", onPointerDown, true);
        // Nothing on the surface is dragged or dropped by the engine itself.
        document.addEventListener("dragstart", function (ev) { ev.preventDefault(); }, true);
        document.addEventListener("selectstart", function (ev) { ev.preventDefault(); }, true);
        window.addEventListener("resize", onLayoutChange);
        window.addEventListener("scroll", onLayoutChange);
        new QWebChannel(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.surfaceBridge;
            bridge.batch.connect(applyBatch);
            send({ kind: "ready", m: metrics() });
        });
    }

    // For tests and snapshots: the live state of one element by its number.
    window.__surfaceElement = function (key) { return elements.get(key) || null; };

    if (document.readyState === "loading")
        document.addEventListener("DOMContentLoaded", start);
    else
        start();
})();
