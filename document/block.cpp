// The workpiece block: corners, regions and the "\nBLK" chunk with its older layouts.
#include "document/block.h"
#include "document/document_ui.h"

#include "document/j8stream.h"

// Holds the one block of foam that the drawing is cut from, answers questions about its corners,
// boxes and stacked regions, and loads and stores it. Corners are worked out from the face sizes,
// the B offsets and the centring flag on each call, whereas region rectangles are stored and
// change only when SetRegionCount or a load sets them. ReadBlockChunk gathers a whole chunk in a
// BlockChunk, fills this object only if the stream is still good, and then hands the machine its
// share. WriteBlockChunk writes the fields in the order in which the reader takes them.
BLOCK workpieceBlock;

// SetRegionCount runs in the body, after the member defaults are in place, because it lays regions
// out from heightA and regionGap. The block thus starts with one region, of height 0.
BLOCK::BLOCK() {
    points[1] = gpoint(-1, -1);
    points[3] = gpoint(-1, -1);
    SetRegionCount(1);
}

// Corners follow the new sizes at once, but region rectangles keep their old ones until
// SetRegionCount lays them out again, even with an unchanged count.
void BLOCK::SetFaces(float wA, float hA, float wB, float hB, float oXB, float oYB) {
    widthA = wA;
    heightA = hA;
    widthB = wB;
    heightB = hB;
    offsetXB = oXB;
    offsetYB = oYB;
}

// A face 600 wide runs from x = 0 to 600, or from -300 to 300 when centred. Its lower edge is y =
// 0 either way.
CornerPoint BLOCK::ALowerLeft() const {
    return {Centred() ? -widthA / 2 : 0.0f, 0.0f};
}
CornerPoint BLOCK::ALowerRight() const {
    return {Centred() ? widthA / 2 : widthA, 0.0f};
}
CornerPoint BLOCK::AUpperLeft() const {
    return {ALowerLeft().x, heightA};
}
CornerPoint BLOCK::AUpperRight() const {
    return {ALowerRight().x, heightA};
}
// When centred, offsetXB places the middle of the B face, otherwise its left edge: with offset 20
// and width 400 the left corner is at -180 or at 20.
CornerPoint BLOCK::BLowerLeft() const {
    return {Centred() ? offsetXB - widthB / 2 : offsetXB, offsetYB};
}
CornerPoint BLOCK::BLowerRight() const {
    return {Centred() ? offsetXB + widthB / 2 : offsetXB + widthB, offsetYB};
}
CornerPoint BLOCK::BUpperLeft() const {
    return {BLowerLeft().x, offsetYB + heightB};
}
CornerPoint BLOCK::BUpperRight() const {
    return {BLowerRight().x, offsetYB + heightB};
}

void BLOCK::Edge(int k, CornerPoint &pointA, CornerPoint &pointB) const {
    switch (k) {
    case 0:
        pointA = ALowerLeft();
        pointB = BLowerLeft();
        break;
    case 1:
        pointA = AUpperLeft();
        pointB = BUpperLeft();
        break;
    case 2:
        pointA = AUpperRight();
        pointB = BUpperRight();
        break;
    case 3:
        pointA = ALowerRight();
        pointB = BLowerRight();
        break;
    default:
        break;
    }
}

bool BLOCK::IsDefined() const {
    // A block has a length between its faces; zero, negative or not a number is none.
    return widthA != 0 && heightA != 0 && widthB != 0 && heightB != 0 && length > 0 &&
           clearance != 0;
}

// Box takes its sides in the order left, top, right, bottom, and top is the larger y.
Box BLOCK::BoxA() const {
    CornerPoint ll = ALowerLeft(), ur = AUpperRight();
    return {ll.x, ur.y, ur.x, ll.y};
}

Box BLOCK::BoxB() const {
    CornerPoint ll = BLowerLeft(), ur = BUpperRight();
    return {ll.x, ur.y, ur.x, ll.y};
}

bool BLOCK::InsideA(float x, float y) const {
    CornerPoint ll = ALowerLeft(), ur = AUpperRight();
    return ll.x - 5.0f <= x && x <= ur.x + 5.0f && y <= ur.y + 5.0f;
}

// Works at the end of the list only, so the regions that stay keep their objects, but every
// rectangle is computed anew. Pointers obtained from Region are invalid once their region is
// removed here.
void BLOCK::SetRegionCount(int n) {
    while (regions.Count() < n)
        regions.Add(new BLOCK_REGION);
    while (regions.Count() > n && regions.Last()) {
        UI_ELEMENT *last = regions.Last();
        // The list has to let go of the region before it is deleted.
        regions.Remove(last);
        delete last;
    }
    int k = 0;
    for (auto *r = static_cast<BLOCK_REGION *>(regions.First()); r; r = r->Next(), ++k) {
        // With a height of 100 and a gap of 10, region 0 spans y 0 to 100 and region 1 spans 110
        // to 210.
        float y0 = float(k) * heightA + float(k) * regionGap;
        r->rect = {0.0f, y0 + heightA, widthA, y0};
    }
}

BLOCK_REGION *BLOCK::Region(int n) const {
    if (n < 0 || n >= regions.Count()) return nullptr;
    return static_cast<BLOCK_REGION *>(regions.Get(n));
}

Box BLOCK::RegionRect(int n) const {
    if (const BLOCK_REGION *r = Region(n)) return r->rect;
    Box empty;
    BoxSetEmpty(empty);
    return empty;
}

float BLOCK::TopOfRegions() const {
    // Regions are stacked in list order, so the last one is the highest.
    const auto *last = static_cast<const BLOCK_REGION *>(regions.Last());
    return last ? last->rect.top : 0.0f;
}

namespace {

float ReadFloat(j8ifstream &s) {
    float v = 0;
    s.ReadLong(v);
    return v;
}
uint16_t ReadWord(j8ifstream &s) {
    uint16_t v = 0;
    s.ReadShort(v);
    return v;
}

// Everything one chunk carries, read before any of it is taken, so that a damaged chunk leaves
// the block and the machine as they were.
struct BlockChunk {
    float sizes[7] = {}; // widthA, heightA, widthB, heightB, length, faceDistanceA, wire guides
    uint16_t clearance = 0;
    float offsetXB = 0, offsetYB = 0;
    bool hasMargins = false;
    uint16_t lowerMargin = 0, waitSeconds = 0;
    bool hasPoints = false;
    float points[8] = {};
    bool hasRegions = false;
    float regionGap = 0, values[5] = {};
    uint16_t flags = 0;
    int regionCount = 1; // regions after loading
    int regionsRead = 0; // of them with a stored rectangle
    float regionBottomTop[2 * kBlockMaxRegions] = {};
};

} // namespace

int ReadBlockChunk(j8ifstream &stream) {
    int v = stream.FileVersion();
    BlockChunk c;
    if (v < 21) {
        // The old layout kept every size as a whole millimetre count.
        for (float &s : c.sizes)
            s = float(ReadWord(stream));
        c.clearance = ReadWord(stream);
        // Offsets can be negative, so the word is reinterpreted as signed: 0xFFF6 gives -10. The
        // sizes above are taken as unsigned.
        c.offsetXB = float(int16_t(ReadWord(stream)));
        c.offsetYB = float(int16_t(ReadWord(stream)));
    } else {
        for (float &s : c.sizes)
            s = ReadFloat(stream);
        c.clearance = ReadWord(stream);
        c.offsetXB = ReadFloat(stream);
        c.offsetYB = ReadFloat(stream);
    }
    if (v >= 16) {
        c.hasMargins = true;
        c.lowerMargin = ReadWord(stream);
        c.waitSeconds = ReadWord(stream);
    }
    if (v >= 18) {
        c.hasPoints = true;
        for (float &p : c.points)
            p = ReadFloat(stream);
    }
    // For versions outside this range the block gets a single region, while its gap, values and
    // flags stay as they are.
    if (v >= 23 && v < 60) {
        c.hasRegions = true;
        c.regionGap = ReadFloat(stream);
        c.values[0] = ReadFloat(stream);
        c.values[1] = ReadFloat(stream);
        c.flags = ReadWord(stream);
        c.values[2] = ReadFloat(stream);
        // values[4] is stored ahead of values[3]; WriteBlockChunk uses the same order, and both
        // must change together.
        c.values[4] = ReadFloat(stream);
        c.values[3] = ReadFloat(stream);
        int stored = int16_t(ReadWord(stream));
        // A count of 0 has no region rows behind it; one beyond the limit keeps the first.
        c.regionsRead = stored > kBlockMaxRegions ? 1 : stored > 0 ? stored : 0;
        c.regionCount = c.regionsRead > 0 ? c.regionsRead : 1;
        for (int i = 0; i < c.regionsRead; ++i) {
            c.regionBottomTop[2 * i] = ReadFloat(stream);
            c.regionBottomTop[2 * i + 1] = ReadFloat(stream);
        }
    }
    // Nothing has been changed up to here, so a failed read simply leaves.
    if (!stream.Good()) return 0;

    BLOCK &b = workpieceBlock;
    b.widthA = c.sizes[0];
    b.heightA = c.sizes[1];
    b.widthB = c.sizes[2];
    b.heightB = c.sizes[3];
    b.length = c.sizes[4];
    b.faceDistanceA = c.sizes[5];
    b.clearance = c.clearance;
    b.offsetXB = c.offsetXB;
    b.offsetYB = c.offsetYB;
    if (c.hasMargins) b.waitSeconds = c.waitSeconds;
    if (c.hasPoints) {
        for (int i = 0; i < 4; ++i) {
            b.points[i].x = c.points[2 * i];
            b.points[i].y = c.points[2 * i + 1];
        }
    }
    if (c.hasRegions) {
        b.regionGap = c.regionGap;
        for (int i = 0; i < 5; ++i)
            b.values[i] = c.values[i];
        b.flags = c.flags;
        // Needs the new heightA and regionGap, set above. It also gives region 0 a computed
        // rectangle, which stays when no rows were stored.
        b.SetRegionCount(c.regionCount);
        int i = 0;
        for (auto *r = static_cast<BLOCK_REGION *>(b.regions.First()); r && i < c.regionsRead;
             r = r->Next(), ++i)
            r->rect = {0.0f, c.regionBottomTop[2 * i + 1], b.widthA, c.regionBottomTop[2 * i]};
    } else {
        b.SetRegionCount(1);
    }
    // The B face takes the height of the A face and stands on y = 0 after a load, whatever the
    // chunk held for heightB and offsetYB; those two are read to keep the stream in step.
    b.heightB = b.heightA;
    b.offsetYB = 0;

    // Comes last because Centred() looks at the flags just loaded. Files before version 16 carry
    // no margin, which the null pointer tells the machine.
    if (DocumentMachine *machine = CurrentDocumentMachine())
        machine->TakeBlock(c.sizes[6], c.hasMargins ? &c.lowerMargin : nullptr, b.Centred());
    return 0;
}

void WriteBlockChunk(j8ofstream &s) {
    const BLOCK &b = workpieceBlock;
    const DocumentMachine *machine = CurrentDocumentMachine();
    s.WriteLong(b.widthA).WriteLong(b.heightA).WriteLong(b.widthB).WriteLong(b.heightB);
    s.WriteLong(b.length).WriteLong(b.faceDistanceA);
    // The guide distance and the lower margin belong to the machine; without one, 500 and 3 fill
    // their places so that the layout stays the same.
    s.WriteLong(machine ? machine->WireGuideDistance() : 500.0f);
    s.WriteShort(b.clearance);
    s.WriteLong(b.offsetXB).WriteLong(b.offsetYB);
    s.WriteShort(machine ? machine->BlockLowerMargin() : uint16_t(3));
    s.WriteShort(b.waitSeconds);
    for (const gpoint &p : b.points)
        s.WriteLong(p.x).WriteLong(p.y);
    s.WriteLong(b.regionGap).WriteLong(b.values[0]).WriteLong(b.values[1]);
    s.WriteShort(b.flags);
    s.WriteLong(b.values[2]).WriteLong(b.values[4]).WriteLong(b.values[3]);
    s.WriteShort(uint16_t(b.RegionCount()));
    for (int i = 0; i < b.RegionCount(); ++i) {
        Box r = b.RegionRect(i);
        // Only the vertical extent is stored. The reader sets left to 0 and right to widthA.
        s.WriteLong(r.bottom).WriteLong(r.top);
    }
}
